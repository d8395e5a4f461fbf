#!/usr/bin/python3
# Times a program's start as a person sees it: from starting it to the first
# frame drawn into its window, as the X server's DAMAGE extension reports the
# drawing. A window that is merely mapped does not count: its first damage
# comes from the program putting its painted pixels on the screen. Prints the
# milliseconds and ends the program.
# With --settle MS it waits on after the first frame and times the last frame
# drawn before the window stayed unchanged for MS milliseconds: a window whose
# lists fill after it first shows is timed to when they show filled.
#   paintstart.py [--cwd DIR] [--timeout S] [--settle MS] TITLE-REGEX PROGRAM [ARG...]
import argparse
import os
import re
import select
import subprocess
import sys
import time

from Xlib import X, display, error
from Xlib.ext import damage


def window_title(d, window):
    try:
        name = window.get_full_property(d.intern_atom('_NET_WM_NAME'), d.intern_atom('UTF8_STRING'))
        if name and name.value:
            return name.value.decode('utf-8', 'replace')
        return window.get_wm_name() or ''
    except error.XError:
        return ''


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cwd')
    parser.add_argument('--timeout', type=float, default=30.0)
    parser.add_argument('--settle', type=float, default=0.0)
    parser.add_argument('title')
    parser.add_argument('program', nargs=argparse.REMAINDER)
    args = parser.parse_args()
    title = re.compile(args.title)

    d = display.Display()
    d.damage_query_version()
    # Errors for windows that vanish while being looked at are expected.
    d.set_error_handler(lambda *_: None)
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()

    start = time.monotonic()
    program = subprocess.Popen(args.program, cwd=args.cwd, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    target = None
    painted = None
    last = None  # with --settle: the last frame drawn so far
    settle = args.settle / 1000.0
    # With --settle every drawing is reported, not only the first.
    level = damage.DamageReportRawRectangles if settle > 0 else damage.DamageReportNonEmpty
    deadline = start + args.timeout
    try:
        while painted is None or (settle > 0 and time.monotonic() - last < settle):
            if d.pending_events() == 0:
                now = time.monotonic()
                left = deadline - now
                if left <= 0 or program.poll() is not None:
                    break
                wait = min(left, 0.1)
                if last is not None:
                    wait = min(wait, max(0.0, last + settle - now))
                select.select([d.fileno()], [], [], wait)
                continue
            event = d.next_event()
            if event.type == X.CreateNotify:
                # Watched from its creation, before anything can be drawn into it.
                event.window.damage_create(level)
                d.flush()
            elif event.type == X.MapNotify and target is None:
                if title.search(window_title(d, event.window)):
                    target = event.window.id
            elif event.type == d.extension_event.DamageNotify:
                if target is not None and event.drawable.id == target:
                    last = time.monotonic()
                    if painted is None:
                        painted = last
    finally:
        program.terminate()
        try:
            program.wait(5)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
    if painted is None:
        print(f'no painted window titled {args.title!r}', file=sys.stderr)
        sys.exit(1)
    if settle > 0 and last is not None and time.monotonic() - last < settle:
        print(f'window {args.title!r} never stayed unchanged for {args.settle:g} ms', file=sys.stderr)
        sys.exit(1)
    print(f'{((last if settle > 0 else painted) - start) * 1000:.1f}')


if __name__ == '__main__':
    main()
