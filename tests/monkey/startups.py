#!/usr/bin/python3
# Starts the real program many times in a row, each time with a file of
# another kind on its command line (a picture of each format, MIDI, wave,
# video, a missing file, none), under a load of busy processes, on the
# monkey's X server that never resets. Each start must show the main window;
# a second later the window is closed as a window manager closes it, and the
# program must end with status 0 and nothing bad on standard error (an
# abort, a sanitizer report, a Qt warning).
#
#   startups.py --count 1000 --busy 2 --binary build/bin/tarnivox
#
# Prints a line per failure and a summary; exit status 1 when any start failed.
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from Xlib import X

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import monkey  # noqa: E402

# Files for the command line, from the monkey's media cache, and two that
# are not media at all.
KINDS = ['photo.jpg', 'anim.gif', 'pic.bmp', 'pic.dib', 'icon.ico', 'song.mid', 'tone.wav', 'clip.avi', 'clip.mpg',
         'clip.mov', 'missing.jpg', None]


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument('--count', type=int, default=1000)
    p.add_argument('--busy', type=int, default=2, help='busy processes running meanwhile')
    p.add_argument('--binary', default=os.path.join(monkey.REPO, 'build', 'bin', 'tarnivox'))
    p.add_argument('--media-cache', default='/tmp/monkey-media')
    p.add_argument('--wm', choices=['openbox', 'none', 'both'], default='both',
                   help='both: a window manager for the first half, none for the second')
    p.add_argument('--open-seconds', type=float, default=1.0)
    p.add_argument('--window-seconds', type=float, default=60.0, help='how long a start may take to show its window')
    p.add_argument('--only', action='append', help='a file name of the list (or "none"), to start only those')
    p.add_argument('--stacks', action='store_true', help='save the threads\' stacks of a program that did not end (gdb)')
    p.add_argument('--out', default=os.path.join(os.getcwd(), 'startups-out'))
    args = p.parse_args()
    args.binary = os.path.abspath(args.binary)
    kinds = [k for k in KINDS if not args.only or (k or 'none') in args.only]
    monkey.prepare_media_cache(args)

    tmp = tempfile.mkdtemp(prefix='tarnivox-startups-')
    work = os.path.join(tmp, 'work')
    home = os.path.join(tmp, 'home')
    drive = os.path.join(tmp, 'drive_c')
    runtime = os.path.join(tmp, 'run')
    prog_rt = os.path.join(tmp, 'prog-rt')
    for d in (work, home, drive, runtime):
        os.makedirs(d)
    os.makedirs(prog_rt, mode=0o700)
    for n in KINDS:
        if n and n != 'missing.jpg' and os.path.exists(os.path.join(args.media_cache, n)):
            shutil.copyfile(os.path.join(args.media_cache, n), os.path.join(work, n))
    os.makedirs(args.out, exist_ok=True)
    stderr_path = os.path.join(args.out, 'stderr.txt')
    stderr_file = open(stderr_path, 'wb')

    busy = [subprocess.Popen([sys.executable, '-c', 'while True: pass']) for _ in range(args.busy)]
    desktops = {}
    failures = []
    started = time.monotonic()
    try:
        for i in range(args.count):
            wm = args.wm if args.wm != 'both' else ('openbox' if i < args.count // 2 else 'none')
            if wm not in desktops:
                for d in desktops.values():
                    d.close()
                os.makedirs(os.path.join(runtime, wm + str(i)), exist_ok=True)
                desktops = {wm: monkey.Desktop(os.path.join(runtime, wm + str(i)), wm, 'none')}
            desk = desktops[wm]
            name = kinds[i % len(kinds)]
            what = f'start {i + 1} ({wm}, {name or "no file"})'
            failure = one_start(args, desk, work, home, drive, prog_rt, name, stderr_file, what)
            if failure:
                failures.append(f'{what}: {failure}')
                print(f'FAIL {what}: {failure}', flush=True)
            elif (i + 1) % 50 == 0:
                print(f'{i + 1} starts, {len(failures)} failed, {time.monotonic() - started:.0f} s', flush=True)
    finally:
        for d in desktops.values():
            d.close()
        for b in busy:
            b.kill()
            b.wait()
        stderr_file.close()
        shutil.rmtree(tmp, ignore_errors=True)
    print(f'{args.count} starts in {time.monotonic() - started:.0f} s under {args.busy} busy processes: '
          f'{len(failures)} failed')
    with open(os.path.join(args.out, 'summary.txt'), 'w') as f:
        f.write('\n'.join(failures + [f'{args.count} starts, {len(failures)} failed']) + '\n')
    return 1 if failures else 0


def one_start(args, desk, work, home, drive, prog_rt, name, stderr_file, what):
    env = dict(desk.env)
    for k in list(env):
        if k.startswith(('QT_', 'XDG_', 'TARNIVOX_', 'PULSE_', 'GST_')):
            del env[k]
    env.update({'TARNIVOX_DRIVE_C': drive, 'QT_XCB_GL_INTEGRATION': 'none', 'HOME': home, 'XDG_RUNTIME_DIR': prog_rt,
                'ASAN_OPTIONS': 'detect_leaks=0:abort_on_error=1'})
    if desk.pulse:
        env['PULSE_SERVER'] = desk.pulse_server
    argv = [args.binary] + ([name] if name else [])
    stderr_file.write(f'--- {what} ---\n'.encode())
    stderr_file.flush()
    at = stderr_file.tell()
    proc = subprocess.Popen(argv, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=stderr_file,
                            start_new_session=True)
    try:
        main_window = None
        end = time.monotonic() + args.window_seconds
        while time.monotonic() < end and main_window is None:
            if proc.poll() is not None:
                return f'ended with status {proc.returncode} before its window showed'
            for w in desk.windows(proc.pid):
                if w['role'] == 'window' and monkey.re.search(monkey.TITLE, w['title']):
                    main_window = w
                    break
            else:
                time.sleep(0.05)
        if main_window is None:
            return f'no main window within {args.window_seconds:.0f} s'
        time.sleep(args.open_seconds)
        if proc.poll() is not None:
            return f'ended with status {proc.returncode} while open'
        desk.client_message(main_window['win'], main_window['id'], desk.atoms['WM_PROTOCOLS'],
                            [desk.atoms['WM_DELETE_WINDOW'], X.CurrentTime], 0)
        try:
            status = proc.wait(60)
        except subprocess.TimeoutExpired:
            if args.stacks and shutil.which('gdb'):
                # Where its threads stand, for whoever looks into it.
                with open(os.path.join(args.out, f'stacks-{proc.pid}.txt'), 'wb') as f:
                    subprocess.run(['gdb', '-p', str(proc.pid), '-batch', '-ex', 'thread apply all bt'],
                                   stdout=f, stderr=subprocess.STDOUT, timeout=120)
            return 'did not end within 60 s of its window being closed'
        if status != 0:
            return f'ended with status {status} after its window was closed'
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, 9)
            proc.wait()
        stderr_file.flush()
    with open(stderr_file.name, 'rb') as f:
        f.seek(at)
        text = f.read().decode('utf-8', 'replace')
    bad = monkey.BAD_STDERR.search(text)
    if bad:
        line = next(ln for ln in text.splitlines() if bad.group(0) in ln)
        return f'standard error: {line[:200]}'
    return None


if __name__ == '__main__':
    sys.exit(main())
