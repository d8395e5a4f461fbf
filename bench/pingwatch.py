#!/usr/bin/python3
# How long a window takes to answer, measured from outside: sends the window
# a _NET_WM_PING (a client message its event loop answers on the root window)
# every few milliseconds, one at a time, and times each answer. A window that
# does not handle its events for 300 ms answers one ping 300 ms late. Prints
# "ready", then on SIGTERM or SIGINT the longest wait in ms, the number of
# pings and how many waited over 50 ms.
#   pingwatch.py WINDOW
import select
import signal
import sys
import time

from Xlib import X, display, protocol

d = display.Display()
root = d.screen().root
window = d.create_resource_object('window', int(sys.argv[1], 0))
WM_PROTOCOLS = d.intern_atom('WM_PROTOCOLS')
PING = d.intern_atom('_NET_WM_PING')
# Qt answers to the root window for StructureNotify or SubstructureRedirect.
root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
d.flush()

longest = 0.0
count = 0
over = 0


def report(*_):
    print(f'{longest:.1f} {count} {over}', flush=True)
    sys.exit(0)


signal.signal(signal.SIGTERM, report)
signal.signal(signal.SIGINT, report)
print('ready', flush=True)
serial = 1
while True:
    serial = (serial + 1) & 0x7FFFFFFF
    event = protocol.event.ClientMessage(window=window, client_type=WM_PROTOCOLS,
                                         data=(32, [PING, serial, window.id, 0, 0]))
    sent = time.monotonic()
    window.send_event(event, event_mask=0)
    d.flush()
    answered = False
    while not answered:
        while d.pending_events() == 0:
            select.select([d], [], [], 1.0)
            waited = (time.monotonic() - sent) * 1000
            if waited > 60000:
                report()  # the window is gone
        e = d.next_event()
        if e.type == X.ClientMessage and e.client_type == WM_PROTOCOLS:
            fmt, data = e.data
            if data[0] == PING and data[1] == serial:
                answered = True
    ms = (time.monotonic() - sent) * 1000
    longest = max(longest, ms)
    count += 1
    if ms > 50:
        over += 1
    time.sleep(0.005)
