#!/usr/bin/python3
# Prints, one a line, the wall-clock times (ms since the epoch) at which part
# of a window changes on screen: the X server's DAMAGE extension tells when
# it is drawn on, and the part's pixels, read back then, whether what it
# shows changed. What a person sees, not what the program says it did.
# Times are the server's, of the damage, turned into wall-clock time.
# "ready" comes first.
#   paintwatch.py WINDOW X Y WIDTH HEIGHT [--ink] [--colours] [--press]
# With --ink, each line also gives how many of the part's pixels are dark
# (text): 0 when a list shows nothing. With --colours, how many different
# colours the part shows: a handful for an empty panel, thousands for a photo. With --press, a line "press TIME"
# tells when the X server took each mouse button press, anywhere: the
# moment a person's press begins, without the start-up of the tool that
# made it. With --double-click X,Y it makes a double click itself at that
# place on the screen (XTEST, as xdotool sends one) right after "ready", and
# prints its presses' times as --press does, taken from the server as it
# handled each: a watcher starved beside busy processes was seen to miss the
# presses another tool made. Parts of the part that lie outside the window
# (a window that grows to show it) show nothing until the window covers them.
import struct
import sys
import time

from Xlib import X, display, error
from Xlib.ext import damage, ge, xinput

d = display.Display()
d.damage_query_version()
window = d.create_resource_object('window', int(sys.argv[1], 0))
x, y, w, h = (int(v) for v in sys.argv[2:6])
ink = '--ink' in sys.argv[6:]
press = '--press' in sys.argv[6:]
colours = '--colours' in sys.argv[6:]
click_at = None
if '--double-click' in sys.argv[6:]:
    click_at = tuple(int(v) for v in sys.argv[sys.argv.index('--double-click') + 1].split(','))


def read_back():
    # None while the window does not cover the whole part.
    try:
        return window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    except error.XError:
        return None


def colour_count(data):
    if data is None:
        return 0
    # Counted as 32-bit words in C, not unpacked one by one in Python: three
    # times quicker (10 ms a read-back of the viewer, not 30), time that beside
    # busy processes the watcher took from the program it watched.
    return len(set(memoryview(data).cast('I')))


def dark_pixels(data):
    if data is None:
        return 0
    # ZPixmap at 24 bits: blue, green, red, pad.
    return sum(1 for i in range(0, len(data), 4) if data[i] + data[i + 1] + data[i + 2] < 300)
window.damage_create(damage.DamageReportRawRectangles)
if press:
    d.xinput_query_version()
    d.screen().root.xinput_select_events([(xinput.AllMasterDevices, xinput.RawButtonPressMask)])
d.flush()
# The server's clock against the wall clock: a property changed on a window
# of our own comes back stamped with the server's time.
clock = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
clock.change_property(d.intern_atom('WM_NAME'), d.intern_atom('STRING'), 8, b'clock')
d.flush()
while True:
    event = d.next_event()
    if event.type == X.PropertyNotify:
        offset = time.time() * 1000 - event.time
        break
print('ready', flush=True)
shown = read_back()
# Events met while waiting for the server's time, for the loop below.
stashed = []


def server_time():
    # The server's time as it handles this request, after those sent before it.
    clock.change_property(d.intern_atom('WM_NAME'), d.intern_atom('STRING'), 8, b'clock')
    d.flush()
    while True:
        event = d.next_event()
        if event.type == X.PropertyNotify and event.window == clock:
            return event.time
        stashed.append(event)


if click_at:
    from Xlib.ext import xtest
    xtest.fake_input(d, X.MotionNotify, x=click_at[0], y=click_at[1])
    for second in (False, True):
        if second:
            time.sleep(0.06)
        xtest.fake_input(d, X.ButtonPress, 1)
        print(f'press {server_time() + offset:.1f}', flush=True)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.flush()
# Each change is stamped with the server's time of the damage that showed it,
# not the time this script got round to it: a burst of damage is read back
# once, after the last of it, so the script never falls behind the screen.
while True:
    events = stashed or [d.next_event()]
    stashed = []
    while d.pending_events():
        events.append(d.next_event())
    latest = None
    for event in events:
        if press and event.type == ge.GenericEventCode and event.evtype == xinput.RawButtonPress:
            # A raw event's body: the device (2 bytes), then the server's time (4).
            at = struct.unpack_from('=HI', event.data)[1]
            print(f'press {at + offset:.1f}', flush=True)
            continue
        if event.type != d.extension_event.DamageNotify:
            continue
        a = event.area
        if a.x < x + w and a.x + a.width > x and a.y < y + h and a.y + a.height > y:
            latest = event.timestamp if latest is None else max(latest, event.timestamp)
    if latest is None:
        continue
    pixels = read_back()
    if pixels != shown:
        print(f'{latest + offset:.1f}' + (f' {dark_pixels(pixels)}' if ink else '')
              + (f' {colour_count(pixels)}' if colours else ''), flush=True)
        shown = pixels
