#!/usr/bin/python3
# Prints, one a line, the wall-clock times (ms since the epoch) at which part
# of a window is repainted, as the X server's DAMAGE extension reports them:
# what a person sees change, not what the program says it did. Repaints
# closer than 5 ms together count once. "ready" comes first.
#   paintwatch.py WINDOW X Y WIDTH HEIGHT
import sys
import time

from Xlib import display
from Xlib.ext import damage

d = display.Display()
d.damage_query_version()
window = d.create_resource_object('window', int(sys.argv[1], 0))
x, y, w, h = (int(v) for v in sys.argv[2:6])
window.damage_create(damage.DamageReportRawRectangles)
d.flush()
print('ready', flush=True)
last = 0.0
while True:
    event = d.next_event()
    if event.type != d.extension_event.DamageNotify:
        continue
    a = event.area
    if a.x < x + w and a.x + a.width > x and a.y < y + h and a.y + a.height > y:
        now = time.time() * 1000
        if now - last > 5:
            print(f'{now:.1f}', flush=True)
        last = now
