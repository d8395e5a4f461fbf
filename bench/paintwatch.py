#!/usr/bin/python3
# Prints, one a line, the wall-clock times (ms since the epoch) at which part
# of a window changes on screen: the X server's DAMAGE extension tells when
# it is drawn on, and the part's pixels, read back then, whether what it
# shows changed. What a person sees, not what the program says it did.
# "ready" comes first.
#   paintwatch.py WINDOW X Y WIDTH HEIGHT
import sys
import time

from Xlib import X, display
from Xlib.ext import damage

d = display.Display()
d.damage_query_version()
window = d.create_resource_object('window', int(sys.argv[1], 0))
x, y, w, h = (int(v) for v in sys.argv[2:6])
window.damage_create(damage.DamageReportRawRectangles)
d.flush()
print('ready', flush=True)
shown = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
while True:
    event = d.next_event()
    if event.type != d.extension_event.DamageNotify:
        continue
    a = event.area
    if a.x < x + w and a.x + a.width > x and a.y < y + h and a.y + a.height > y:
        now = time.time() * 1000
        pixels = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        if pixels != shown:
            print(f'{now:.1f}', flush=True)
            shown = pixels
