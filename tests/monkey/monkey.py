#!/usr/bin/python3
# The monkey: starts the real program on a private X display over a sandbox
# of media, hostile files and odd folders, and from a seed sends it real X
# input events (XTEST: the same path a keyboard and a mouse take) and window
# manager actions, checking all along that it lives, answers, stays within its
# memory, threads and sound connections, writes nowhere it should not and
# prints no warning. A failure is saved with the seed, the steps so far, the
# last screenshots and standard error; --replay runs a saved step list again.
#
#   monkey.py --seconds 600 --seed 7 --binary build/bin/tarnivox
#   monkey.py --replay monkey-out/seed-7-.../steps.json --binary build/bin/tarnivox
#
# Exit status: 0 when every check held, 1 on a failure, 2 when the run could
# not be set up.
import argparse
import hashlib
import json
import os
import pwd
import random
import re
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display, error as xerror, protocol
from Xlib.ext import xtest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
TITLE = r'^Tarnivox 98 1\.0 Beta 1$'
TWIPS = 15
INNER_HEIGHT = 5985 // TWIPS  # the main window's designed inner height, below the menu bar

# What standard error must never hold.
BAD_STDERR = re.compile(r'QObject::|QWidget::|ASSERT|Assertion|AddressSanitizer|LeakSanitizer|'
                        r'UndefinedBehaviorSanitizer|runtime error:|terminate called|Aborted|'
                        r'Segmentation fault|stack smashing')

KEYS = (['Tab', 'shift+Tab', 'space', 'Return', 'Up', 'Down', 'Left', 'Right', 'Home', 'End',
         'Prior', 'Next', 'Escape', 'F1', 'F2', 'F3', 'Menu', 'shift+F10', 'ctrl+Tab', 'Delete']
        + ['alt+' + c for c in 'fhclmnoqrsz'] + list('abcdefghijklmnopqrstuvwxyz'))
# Keys weighted up: the ones that move around and open things.
KEY_WEIGHTS = {'Tab': 6, 'shift+Tab': 3, 'Return': 5, 'space': 4, 'Down': 6, 'Up': 4, 'End': 2,
               'Home': 2, 'Escape': 4, 'alt+f': 3, 'alt+h': 1, 'Menu': 2, 'shift+F10': 2, 'ctrl+Tab': 3}


class Failure(Exception):
    def __init__(self, kind, message):
        super().__init__(f'{kind}: {message}')
        self.kind = kind
        self.message = message


def log(*args):
    print('[monkey]', *args, file=sys.stderr, flush=True)


# ---------------------------------------------------------------- the desktop

class Desktop:
    """A private X server that never resets, a window manager and a tray if
    asked, and a sound server with a sink that hears nothing."""

    def __init__(self, runtime, wm, tray):
        self.runtime = runtime
        self.procs = []
        self.pulse = False
        n = 140
        while os.path.exists(f'/tmp/.X11-unix/X{n}') or os.path.exists(f'/tmp/.X{n}-lock'):
            n += 1
        self.name = f':{n}'
        self.spawn(['Xvfb', self.name, '-screen', '0', '1024x768x24', '-nolisten', 'tcp', '-noreset'], 'xvfb')
        for _ in range(100):
            if os.path.exists(f'/tmp/.X11-unix/X{n}'):
                break
            time.sleep(0.05)
        self.env = dict(os.environ, DISPLAY=self.name)
        self.d = None
        for _ in range(50):
            try:
                self.d = display.Display(self.name)
                break
            except Exception:
                time.sleep(0.1)
        if self.d is None:
            raise RuntimeError('no X display')
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self.d.flush()
        self.atoms = {a: self.d.intern_atom(a) for a in (
            'WM_PROTOCOLS', 'WM_DELETE_WINDOW', '_NET_WM_PING', '_NET_WM_PID', 'WM_CHANGE_STATE',
            '_NET_ACTIVE_WINDOW', '_NET_MOVERESIZE_WINDOW', '_NET_WM_NAME', 'UTF8_STRING',
            '_NET_SUPPORTING_WM_CHECK')}
        self.wm = wm
        if wm == 'openbox':
            self.spawn(['openbox', '--sm-disable'], 'openbox')
            self.wait_for(lambda: self.root.get_full_property(self.atoms['_NET_SUPPORTING_WM_CHECK'],
                                                               X.AnyPropertyType) is not None, 'openbox')
            self.wait_until_managing()
        if tray == 'trayer':
            # A freedesktop notification area: the program's icon docks in it.
            self.spawn(['trayer', '--edge', 'bottom', '--align', 'right', '--widthtype', 'request',
                        '--height', '24', '--SetDockType', 'true', '--expand', 'true'], 'trayer')
            sel = self.d.intern_atom('_NET_SYSTEM_TRAY_S0')
            self.wait_for(lambda: self.d.get_selection_owner(sel) != X.NONE, 'trayer')
        # PulseAudio as this user, reachable by the program's user too.
        pulse_rt = os.path.join(runtime, 'pulse-rt')
        os.makedirs(pulse_rt, mode=0o755, exist_ok=True)
        os.chmod(pulse_rt, 0o755)
        penv = dict(self.env, XDG_RUNTIME_DIR=pulse_rt, HOME=pulse_rt)
        self.pulse_env = penv
        r = subprocess.run(['pulseaudio', '-D', '--system=false', '--exit-idle-time=-1', '--disallow-exit', '-n',
                            '--load=module-native-protocol-unix auth-anonymous=1 socket=' + pulse_rt + '/native',
                            '--load=module-null-sink sink_name=nullsink'],
                           env=penv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if r.returncode == 0:
            self.pulse = True
            self.pulse_server = 'unix:' + pulse_rt + '/native'
            subprocess.run(['pactl', '--server', self.pulse_server, 'set-default-sink', 'nullsink'],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.chmod(pulse_rt + '/native', 0o777)

    def spawn(self, argv, name):
        out = open(os.path.join(self.runtime, name + '.log'), 'wb')
        p = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, env=getattr(self, 'env', None),
                             start_new_session=True)
        self.procs.append(p)
        return p

    def wait_until_managing(self):
        """openbox names itself on the root window before it handles the
        windows that ask to be shown; a program's window asking meanwhile may
        stay unmapped for good. It is ready once a window of our own that
        asks to be shown is framed (given another parent)."""
        for _ in range(5):
            probe = self.root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)
            probe.set_wm_name('monkey-wm-probe')
            probe.map()
            self.d.flush()
            end = time.time() + 2
            framed = False
            while not framed and time.time() < end:
                framed = probe.query_tree().parent != self.root
                if not framed:
                    time.sleep(0.05)
            probe.destroy()
            self.d.flush()
            if framed:
                return
        raise RuntimeError('openbox did not frame a window')

    def wait_for(self, cond, what, seconds=10):
        end = time.time() + seconds
        while time.time() < end:
            try:
                if cond():
                    return
            except xerror.XError:
                pass
            time.sleep(0.1)
        raise RuntimeError(what + ' did not start')

    def close(self):
        if self.pulse:
            subprocess.run(['pactl', '--server', self.pulse_server, 'exit'],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(['pulseaudio', '--kill'], env=self.pulse_env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for p in reversed(self.procs):
            p.terminate()
            try:
                p.wait(3)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    # -- windows

    def pid_of(self, w):
        try:
            prop = w.get_full_property(self.atoms['_NET_WM_PID'], X.AnyPropertyType)
        except xerror.XError:
            return None
        return prop.value[0] if prop else None

    def windows(self, pid, viewable=True):
        """The process's windows (viewable ones unless told), bottom to top,
        each as a dict."""
        found = []

        def walk(w, depth):
            try:
                children = w.query_tree().children
            except xerror.XError:
                return
            for c in children:
                try:
                    attrs = c.get_attributes()
                except xerror.XError:
                    continue
                if viewable and attrs.map_state != X.IsViewable:
                    continue
                if self.pid_of(c) == pid and (viewable or not attrs.override_redirect):
                    info = self.describe(c, attrs)
                    if info:
                        found.append(info)
                elif depth < 6:
                    walk(c, depth + 1)

        walk(self.root, 0)
        return found

    def describe(self, w, attrs):
        try:
            g = w.get_geometry()
            t = self.root.translate_coords(w, 0, 0)
            name = w.get_full_property(self.atoms['_NET_WM_NAME'], self.atoms['UTF8_STRING'])
            title = name.value.decode('utf-8', 'replace') if name else (w.get_wm_name() or '')
        except xerror.XError:
            return None
        if isinstance(title, bytes):
            title = title.decode('latin-1')
        tray = (g.width <= 64 and g.height <= 64
                and t.y >= self.root.get_geometry().height - 64)
        return {'id': w.id, 'x': t.x, 'y': t.y, 'w': g.width, 'h': g.height, 'title': title,
                'popup': bool(attrs.override_redirect), 'win': w,
                'role': 'tray' if tray else ('popup' if attrs.override_redirect else 'window')}

    # -- input (XTEST)

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=int(x), y=int(y))

    def button(self, b, down):
        xtest.fake_input(self.d, X.ButtonPress if down else X.ButtonRelease, b)

    def keycode(self, name):
        sym = XK.string_to_keysym(name)
        if sym == 0 and len(name) == 1:
            sym = ord(name)
        return self.d.keysym_to_keycode(sym)

    def key(self, combo):
        parts = combo.split('+')
        mods = {'shift': 'Shift_L', 'alt': 'Alt_L', 'ctrl': 'Control_L'}
        codes = [self.keycode(mods.get(p, p)) for p in parts]
        if any(c == 0 for c in codes):
            return
        for c in codes:
            xtest.fake_input(self.d, X.KeyPress, c)
        for c in reversed(codes):
            xtest.fake_input(self.d, X.KeyRelease, c)
        self.d.sync()

    def client_message(self, target, window_id, atom, data, mask):
        ev = protocol.event.ClientMessage(window=self.d.create_resource_object('window', window_id),
                                          client_type=atom, data=(32, (data + [0] * 5)[:5]))
        target.send_event(ev, event_mask=mask)
        self.d.flush()

    def ping(self, window_id, bound_ms):
        """Milliseconds until the window answered a _NET_WM_PING, or None when
        it did not within the bound (then self.late_ms says when it did, if
        within 20 s)."""
        self.late_ms = None
        while self.d.pending_events():
            self.d.next_event()
        serial = random.randrange(1, 0x7FFFFFFF)
        w = self.d.create_resource_object('window', window_id)
        ev = protocol.event.ClientMessage(window=w, client_type=self.atoms['WM_PROTOCOLS'],
                                          data=(32, [self.atoms['_NET_WM_PING'], serial, window_id, 0, 0]))
        sent = time.monotonic()
        try:
            w.send_event(ev, event_mask=0)
            self.d.flush()
        except xerror.XError:
            return 0.0
        while True:
            left = bound_ms / 1000 - (time.monotonic() - sent)
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.ClientMessage and e.client_type == self.atoms['WM_PROTOCOLS']:
                    data = e.data[1]
                    if data[0] == self.atoms['_NET_WM_PING'] and data[1] == serial:
                        return (time.monotonic() - sent) * 1000
            if left <= 0:
                if not hasattr(self, '_late'):
                    # How late it answers tells how long the thread was held.
                    self._late = True
                    try:
                        got = self.ping(window_id, 20000)
                    finally:
                        del self._late
                    self.late_ms = None if got is None else (time.monotonic() - sent) * 1000
                return None
            select.select([self.d], [], [], left)

    def screenshot(self, path):
        subprocess.run(['import', '-window', 'root', path], env=self.env, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# ---------------------------------------------------------------- the sandbox

def run_quiet(argv, **kw):
    return subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw).returncode == 0


def write(path, data, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)
    if mode is not None:
        os.chmod(path, mode)


def bmp(width, height, colour):
    row = bytes(colour) * width
    row += b'\0' * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = b'BM' + (54 + len(pixels)).to_bytes(4, 'little') + b'\0\0\0\0' + (54).to_bytes(4, 'little')
    info = ((40).to_bytes(4, 'little') + width.to_bytes(4, 'little') + height.to_bytes(4, 'little')
            + (1).to_bytes(2, 'little') + (24).to_bytes(2, 'little') + b'\0' * 24)
    return header + info + pixels


def make_sandbox(root, args, rng, uid, gid):
    """The folders the program sees. work/ is its own to write in (its
    working folder); the rest must not change but as the checks allow."""
    work = os.path.join(root, 'work')
    drive = os.path.join(root, 'drive_c')
    home = os.path.join(root, 'home')
    outside = os.path.join(root, 'outside')
    for p in (work, drive, home, outside, os.path.join(drive, 'WINDOWS')):
        os.makedirs(p, exist_ok=True)
    # Drive C: the settings, the three logo files and their backups.
    write(os.path.join(drive, 'windir.cfg'), b'C:\\WINDOWS\\\r\n')
    write(os.path.join(drive, 'res.cfg'), (b'1' if rng.random() < 0.5 else b'0') + b'\r\n')
    write(os.path.join(drive, 'logo.sys'), bmp(320, 400, (0, 0, 255)))
    write(os.path.join(drive, 'WINDOWS', 'logow.sys'), bmp(320, 400, (0, 255, 0)))
    write(os.path.join(drive, 'WINDOWS', 'logos.sys'), bmp(320, 400, (255, 0, 0)))
    for i in (1, 2, 3):
        write(os.path.join(drive, f'backup{i}.bmp'), bmp(320, 400, (i * 60, 0, 0)))
    # The canary tree, outside the work folder: hidden files included.
    write(os.path.join(outside, 'canary.txt'), b'do not touch\n')
    write(os.path.join(outside, '.hidden'), b'hidden\n')
    write(os.path.join(outside, 'deep', '.config', 'settings'), b'x=1\n')
    write(os.path.join(outside, 'picture.jpg'), bmp(40, 40, (0, 0, 255)))
    if not args.planted:
        fill_media(work, args, rng)
        # A folder that may not be written (its files neither), one that may
        # not even be read, both inside the work folder, where a person browses.
        ro = os.path.join(work, 'readonly')
        write(os.path.join(ro, 'kept.bmp'), bmp(64, 64, (0, 0, 255)), 0o444)
        write(os.path.join(ro, 'kept.wav'), media_bytes(args, 'tone.wav'), 0o444)
        locked = os.path.join(work, 'locked')
        write(os.path.join(locked, 'secret.bmp'), bmp(8, 8, (0, 0, 255)))
    for top in (work, drive, home):
        for dirpath, dirnames, filenames in os.walk(top):
            for n in dirnames + filenames:
                os.lchown(os.path.join(dirpath, n), uid, gid)
        os.chown(top, uid, gid)
    if not args.planted:
        os.chmod(os.path.join(work, 'readonly'), 0o555)
        os.chown(os.path.join(work, 'readonly'), 0, 0)
        os.chown(os.path.join(work, 'readonly', 'kept.bmp'), 0, 0)
        os.chown(os.path.join(work, 'readonly', 'kept.wav'), 0, 0)
        os.chmod(os.path.join(work, 'locked'), 0o000)
        os.chown(os.path.join(work, 'locked'), 0, 0)
        os.chown(os.path.join(work, 'locked', 'secret.bmp'), 0, 0)
        if rng.random() < 0.4:
            # A trash that cannot be written.
            trash = os.path.join(home, '.local', 'share', 'Trash')
            os.makedirs(trash, exist_ok=True)
            os.chown(os.path.join(home, '.local'), uid, gid)
            os.chown(os.path.join(home, '.local', 'share'), uid, gid)
            os.chmod(trash, 0o555)
    os.chmod(root, 0o755)
    return work, drive, home, outside


_media_cache = {}


def media_bytes(args, name):
    if name in _media_cache:
        return _media_cache[name]
    path = os.path.join(args.media_cache, name)
    with open(path, 'rb') as f:
        _media_cache[name] = f.read()
    return _media_cache[name]


def prepare_media_cache(args):
    """Valid media of every kind, made once and kept in a cache folder."""
    c = args.media_cache
    os.makedirs(c, exist_ok=True)
    done = os.path.join(c, '.done')
    if os.path.exists(done):
        return
    env = dict(os.environ)
    make = shutil.which('make_bench_media', path=os.path.dirname(args.binary)) or \
        os.path.join(os.path.dirname(args.binary), 'make_bench_media')
    if os.path.exists(make):
        run_quiet([make, os.path.join(c, 'long.wav'), os.path.join(c, 'song.mid')])
    run_quiet(['sox', '-n', '-r', '22050', '-c', '1', '-b', '16', os.path.join(c, 'tone.wav'), 'synth', '2', 'sine', '440'])
    if not os.path.exists(os.path.join(c, 'tone.wav')):
        write(os.path.join(c, 'tone.wav'), b'RIFF')
    for name, opts in (('clip.avi', ['-c:v', 'mpeg4']), ('clip.mpg', ['-c:v', 'mpeg1video', '-c:a', 'mp2']),
                       ('clip.mov', ['-c:v', 'libx264', '-c:a', 'aac'])):
        run_quiet(['ffmpeg', '-y', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc=size=160x120:rate=25:duration=3',
                   '-f', 'lavfi', '-i', 'sine=frequency=440:duration=3'] + opts + ['-shortest', os.path.join(c, name)],
                  env=env)
    for name, spec in (('photo.jpg', ['-size', '640x480', 'plasma:red-blue']),
                       ('big.jpg', ['-size', '6000x4000', 'gradient:red-blue']),
                       ('anim.gif', ['-size', '300x300', 'xc:red', 'xc:blue', 'xc:green']),
                       ('pic.bmp', ['-size', '320x200', 'xc:red']),
                       ('pic.dib', ['-size', '100x100', 'xc:blue']),
                       ('icon.ico', ['-size', '32x32', 'xc:red']),
                       ('wide.gif', ['-size', '3000x20', 'xc:red'])):
        fmt = 'bmp:' if name.endswith('.dib') else ''
        run_quiet(['convert'] + spec + [fmt + os.path.join(c, name)])
    open(done, 'w').close()


def fill_media(work, args, rng):
    c = args.media_cache
    for kind, names in (('pictures', ['photo.jpg', 'big.jpg', 'anim.gif', 'pic.bmp', 'pic.dib', 'icon.ico',
                                      'wide.gif']),
                        ('music', ['song.mid']), ('sound', ['tone.wav', 'long.wav']),
                        ('video', ['clip.avi', 'clip.mpg', 'clip.mov'])):
        for n in names:
            src = os.path.join(c, n)
            if os.path.exists(src):
                os.makedirs(os.path.join(work, kind), exist_ok=True)
                shutil.copyfile(src, os.path.join(work, kind, n))
    # Every kind in one folder, as a person's folder is: the working folder
    # itself, where the program starts browsing, and one below it.
    for mixed in (work, os.path.join(work, 'mixed')):
        os.makedirs(mixed, exist_ok=True)
        for n in ('photo.jpg', 'anim.gif', 'pic.bmp', 'icon.ico', 'song.mid', 'tone.wav', 'long.wav', 'clip.avi',
                  'clip.mpg', 'clip.mov'):
            if os.path.exists(os.path.join(c, n)):
                shutil.copyfile(os.path.join(c, n), os.path.join(mixed, n))
    # Hostile files: the fuzzers' corpus under media names, empty files,
    # pictures that lie about their size, text under media names.
    hostile = os.path.join(work, 'hostile')
    os.makedirs(hostile, exist_ok=True)
    corpus = os.path.join(REPO, 'tests', 'fuzz', 'corpus')
    exts = {'pictures': ['jpg', 'gif', 'bmp', 'ico', 'cur', 'wmf', 'emf', 'dib'], 'midi': ['mid', 'rmi'],
            'wav': ['wav', 'avi', 'mpg']}
    for folder, ex in exts.items():
        d = os.path.join(corpus, folder)
        if not os.path.isdir(d):
            continue
        for i, n in enumerate(sorted(os.listdir(d))):
            shutil.copyfile(os.path.join(d, n), os.path.join(hostile, f'{folder}{i:03d}.{ex[i % len(ex)]}'))
    for e in ('jpg', 'gif', 'bmp', 'wmf', 'emf', 'ico', 'mid', 'wav', 'avi', 'mov', 'mpg'):
        write(os.path.join(hostile, 'empty.' + e), b'')
        write(os.path.join(hostile, 'text.' + e), b'this is not a ' + e.encode() + b'\n' * 40)
    # A PNG and a BMP that declare 60000 x 60000 pixels.
    png = (b'\x89PNG\r\n\x1a\n' + (13).to_bytes(4, 'big') + b'IHDR' + (60000).to_bytes(4, 'big') * 2
           + b'\x08\x02\0\0\0' + b'\0\0\0\0')
    write(os.path.join(hostile, 'huge.jpg'), png)
    write(os.path.join(hostile, 'huge.bmp'), bmp(1, 1, (0, 0, 0))[:18] + (60000).to_bytes(4, 'little') * 2
          + bmp(1, 1, (0, 0, 0))[26:])
    src = os.path.join(c, 'photo.jpg')
    if os.path.exists(src):
        data = open(src, 'rb').read()
        write(os.path.join(hostile, 'truncated.jpg'), data[:len(data) // 3])
    src = os.path.join(c, 'clip.avi')
    if os.path.exists(src):
        data = open(src, 'rb').read()
        write(os.path.join(hostile, 'truncated.avi'), data[:len(data) // 2])
    # Odd names.
    odd = os.fsencode(os.path.join(work, 'odd names'))
    os.makedirs(odd, exist_ok=True)
    pic = bmp(30, 30, (0, 0, 255))
    for n in (b'with space.bmp', b'-dash.bmp', b'\xff\xfe not utf8.bmp', b'new\nline.bmp', b'\xc3\xbcml\xc3\xa4ut.bmp',
              b'a;b.bmp', b'*.bmp', b'back\\slash.bmp', b'UPPER.BMP', b'x' * 240 + b'.bmp', b'.hidden.bmp',
              b'dots...bmp', b'folder.jpg', b'noext'):
        if n == b'folder.jpg':
            os.makedirs(os.path.join(odd, n), exist_ok=True)
        else:
            write(os.path.join(odd, n), pic)
    os.symlink(b'with space.bmp', os.path.join(odd, b'link.bmp'))
    os.symlink(b'missing.bmp', os.path.join(odd, b'dangling.bmp'))
    os.symlink(b'.', os.path.join(odd, b'loop'))
    # The 100,000-file folder, made once outside the sandbox.
    if args.flat and os.path.isdir(args.flat):
        os.symlink(args.flat, os.path.join(work, 'flat'))


# ---------------------------------------------------------------- checks

def tree_sums(top, follow_top=False):
    """Path -> checksum of every file, link and folder below top, hidden ones too."""
    sums = {}
    for dirpath, dirnames, filenames in os.walk(top, followlinks=False):
        for n in dirnames + filenames:
            p = os.path.join(dirpath, n)
            try:
                st = os.lstat(p)
            except OSError:
                continue
            if stat.S_ISREG(st.st_mode):
                try:
                    with open(p, 'rb') as f:
                        h = hashlib.sha1(f.read()).hexdigest()
                except OSError:
                    h = 'unreadable'
                sums[p] = ('f', h, st.st_mode)
            elif stat.S_ISLNK(st.st_mode):
                sums[p] = ('l', os.readlink(p), 0)
            else:
                sums[p] = ('d', '', st.st_mode)
    return sums


def names_below(top):
    out = set()
    for dirpath, dirnames, filenames in os.walk(top, followlinks=False):
        for n in dirnames + filenames:
            out.add(os.path.join(dirpath, n))
    return out


def diff(before, after):
    changed = [p for p in after if p in before and before[p] != after[p]]
    return sorted(set(after) - set(before)), sorted(set(before) - set(after)), sorted(changed)


def picture_budget_mb():
    total = 0
    with open('/proc/meminfo') as f:
        for line in f:
            if line.startswith('MemTotal:'):
                total = int(line.split()[1]) * 1024
    return min(512, max(64, total // 8 // (1 << 20)))


def proc_status(pid):
    out = {}
    try:
        with open(f'/proc/{pid}/status') as f:
            for line in f:
                k, _, v = line.partition(':')
                out[k] = v.strip()
    except OSError:
        return None
    return out


LOGO_FILES = ['logo.sys', 'WINDOWS/logow.sys', 'WINDOWS/logos.sys', 'backup1.bmp', 'backup2.bmp', 'backup3.bmp']


# ---------------------------------------------------------------- the main window's layout

def main_window_targets(win):
    """Places (window pixels) of the main window's controls, from its designed
    layout in twips: where a person aims."""
    mb = max(0, win['h'] - INNER_HEIGHT)

    def inner(x, y):
        return (x // TWIPS, mb + y // TWIPS)

    tabs = inner(480, 840)

    def page(x, y):
        return (tabs[0] + 2 + x // TWIPS, tabs[1] + 28 + y // TWIPS)

    t = []
    for left in (240, 960, 1680, 2640, 3360, 4320):  # toolbar buttons
        t.append(('box', inner(left + 40, 160), inner(left + 540, 650)))
    for c in (29, 82, 136, 186, 249, 318):  # tab headers
        t.append(('pt', (tabs[0] + c, tabs[1] + 14)))
    t.append(('pt', (18, mb // 2)))  # File
    t.append(('pt', (52, mb // 2)))  # Help
    for rect in ((2680, 1680, 2055, 2820), (2665, 1080, 2115, 3450), (2605, 1080, 2175, 3450),
                 (260, 2040, 4455, 1740), (265, 1020, 2295, 3450), (265, 240, 3015, 330), (3385, 240, 1305, 1305)):
        x, y, w, h = rect
        t.append(('box', page(x, y), page(x + w, min(y + h, 4900))))
    for y in (2280, 2640, 3000, 3360):  # the logo panel's buttons
        t.append(('box', page(120 + 900, 100 + y + 40), page(120 + 3700, 100 + y + 330)))
    for y in (660, 1080, 1560):  # its options
        t.append(('pt', page(120 + 260, 100 + y + 120)))
    t.append(('box', inner(5880, 900), inner(10695, 5565)))  # the side viewer
    t.append(('box', page(100, 100), page(5200, 4900)))  # anywhere on the page
    return t


def pick_point(rng, win, is_main):
    if is_main and rng.random() < 0.75:
        kind, *rest = rng.choice(main_window_targets(win))
        if kind == 'pt':
            x, y = rest[0]
            x += rng.randint(-3, 3)
            y += rng.randint(-3, 3)
        else:
            (x0, y0), (x1, y1) = rest
            x, y = rng.randint(x0, max(x0, x1)), rng.randint(y0, max(y0, y1))
    else:
        x, y = rng.randint(0, max(0, win['w'] - 1)), rng.randint(0, max(0, win['h'] - 1))
    return min(max(0, x), win['w'] - 1), min(max(0, y), win['h'] - 1)


# ---------------------------------------------------------------- the run

class Run:
    def __init__(self, args, variant, steps_in=None):
        self.args = args
        self.variant = variant
        self.rng = random.Random(args.seed)
        self.steps = []
        self.replay = steps_in
        self.out = os.path.join(args.out, f'seed-{args.seed}-{time.strftime("%Y%m%d-%H%M%S")}')
        self.tmp = tempfile.mkdtemp(prefix=f'tarnivox-monkey-{args.seed}-')
        os.chmod(self.tmp, 0o755)
        self.user = variant['user']
        if self.user == 'nobody' and os.getuid() == 0:
            self.uid, self.gid = 65534, 65534
        else:
            self.uid, self.gid = os.getuid(), os.getgid()
        self.desktop = None
        self.proc = None
        self.lives = 0
        self.shots = []
        self.transfer_asked = False
        self.logo_menu_opened = False
        self.close_sent = False
        self.stderr_seen = 0
        self.ping_worst = 0.0
        self.rss_worst = 0
        self.threads_worst = 0
        self.pulse_worst = 0
        self.actions = 0
        self.tolerated = []
        self._wins = None

    # -- setup

    def setup(self):
        a = self.args
        srng = random.Random(a.seed * 7919 + 1)
        self.sandbox = os.path.join(self.tmp, 'sandbox')
        os.makedirs(self.sandbox)
        self.work, self.drive, self.home, self.outside = make_sandbox(self.sandbox, a, srng, self.uid, self.gid)
        self.runtime = os.path.join(self.tmp, 'run')
        os.makedirs(self.runtime)
        self.desktop = Desktop(self.runtime, self.variant['wm'], self.variant['tray'])
        self.prog_runtime = os.path.join(self.tmp, 'prog-rt')
        os.makedirs(self.prog_runtime, mode=0o700)
        os.chown(self.prog_runtime, self.uid, self.gid)
        # What must not change at all, and what changes only as the checks allow.
        self.canary = tree_sums(self.outside)
        self.readonly = {}
        for n in ('readonly', 'locked'):
            if os.path.isdir(os.path.join(self.work, n)):
                self.readonly.update(tree_sums(os.path.join(self.work, n)))
        self.logos = self.logo_sums()
        self.work_names = names_below(self.work)
        self.flat_state = self.flat_fingerprint()
        self.budget_mb = picture_budget_mb()
        self.rss_limit_mb = a.rss_mb if a.rss_mb else self.budget_mb + a.margin_mb
        self.stderr_path = os.path.join(self.tmp, 'stderr.txt')
        self.stderr_file = open(self.stderr_path, 'ab')

    def flat_fingerprint(self):
        if not self.args.flat or not os.path.isdir(self.args.flat):
            return None
        st = os.stat(self.args.flat)
        return (st.st_mtime_ns, st.st_nlink, st.st_mode)

    def logo_sums(self):
        out = {}
        for n in LOGO_FILES:
            p = os.path.join(self.drive, n)
            try:
                out[n] = hashlib.sha1(open(p, 'rb').read()).hexdigest()
            except OSError:
                out[n] = None
        return out

    def start_program(self):
        a = self.args
        env = dict(self.desktop.env)
        for k in list(env):
            if k.startswith(('QT_', 'XDG_', 'TARNIVOX_', 'PULSE_', 'GST_')):
                del env[k]
        env.update({'TARNIVOX_DRIVE_C': self.drive, 'QT_XCB_GL_INTEGRATION': 'none', 'HOME': self.home,
                    'XDG_RUNTIME_DIR': self.prog_runtime, 'XDG_DATA_HOME': os.path.join(self.home, '.local', 'share'),
                    'XDG_CONFIG_HOME': os.path.join(self.home, '.config'),
                    'XDG_CACHE_HOME': os.path.join(self.home, '.cache'),
                    'ASAN_OPTIONS': 'detect_leaks=0:abort_on_error=1', 'UBSAN_OPTIONS': 'print_stacktrace=1'})
        if self.desktop.pulse:
            env['PULSE_SERVER'] = self.desktop.pulse_server
        for kv in a.env:
            k, _, v = kv.partition('=')
            env[k] = v
        argv = [a.binary] + a.program_args
        if self.uid != os.getuid():
            argv = ['setpriv', f'--reuid={self.uid}', f'--regid={self.gid}', '--clear-groups', '--'] + argv
        self.stderr_file.write(f'--- start {self.lives + 1} ---\n'.encode())
        self.stderr_file.flush()
        self.proc = subprocess.Popen(argv, cwd=self.work, env=env, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr_file, start_new_session=True)
        self.lives += 1
        self.close_sent = False
        self.main = None
        end = time.time() + 60
        while time.time() < end:
            self.check_alive()
            m = self.find_main()
            if m:
                self.main = m
                time.sleep(0.3)
                return
            time.sleep(0.1)
        raise Failure('no window', 'the main window did not appear within 60 s')

    def find_main(self, hidden_too=False):
        for w in self.windows(fresh=True):
            if re.search(self.args.title, w['title']) and w['role'] == 'window':
                return w
        if hidden_too:
            # Minimized or shrunk to the tray, it still answers.
            for w in self.desktop.windows(self.proc.pid, viewable=False):
                if re.search(self.args.title, w['title']) and w['role'] == 'window':
                    return dict(w, hidden=True)
        return None

    def stop_program(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()

    def cleanup(self):
        self.stop_program()
        if self.desktop:
            self.desktop.close()
        for dirpath, dirnames, _ in os.walk(self.tmp):
            for n in dirnames:
                try:
                    os.chmod(os.path.join(dirpath, n), 0o755)
                except OSError:
                    pass
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- checks

    def check_alive(self):
        rc = self.proc.poll()
        if rc is None:
            return True
        if rc == 0 and self.actions > 0:
            return False  # it closed as asked: start it again
        raise Failure('ended', f'the program ended with status {rc}'
                      + (' (signal %s)' % signal.Signals(-rc).name if rc < 0 else ''))

    def check_quick(self):
        if not self.check_alive():
            return
        m = self.find_main(hidden_too=True)
        if m:
            self.main = m
            ms = self.desktop.ping(m['id'], self.args.ping_ms)
            if ms is None:
                # Did it merely end meanwhile?
                time.sleep(0.2)
                if not self.check_alive():
                    return
                # A hidden main window that answers late may be one closing:
                # the program ends its players and helpers after its windows
                # have gone (seen: 0.9 s after a double click on the
                # toolbar's Close Tarnivox, with a video playing).
                if m.get('hidden'):
                    for _ in range(50):
                        time.sleep(0.1)
                        if not self.check_alive():
                            return
                late = self.desktop.late_ms
                raise Failure('unresponsive', f'the main window did not answer a ping within {self.args.ping_ms} ms'
                              + (f' (it answered after {late:.0f} ms)' if late else ' (nor within 20 s)'))
            self.ping_worst = max(self.ping_worst, ms)
        st = proc_status(self.proc.pid)
        if st:
            rss = int(st.get('VmRSS', '0 kB').split()[0]) // 1024
            threads = int(st.get('Threads', '0'))
            self.rss_worst = max(self.rss_worst, rss)
            self.threads_worst = max(self.threads_worst, threads)
            if rss > self.rss_limit_mb:
                raise Failure('memory', f'resident memory {rss} MiB over {self.rss_limit_mb} MiB '
                                        f'(picture budget {self.budget_mb} MiB + margin)')
            if threads > self.args.max_threads:
                raise Failure('threads', f'{threads} threads, over {self.args.max_threads}')
        self.check_stderr()

    def drain(self):
        """After a burst, the flood of events it queued is worked off first
        (within 20 s, or the program hangs); the 250 ms bound holds after."""
        if self.proc.poll() is not None:
            return
        m = self.find_main(hidden_too=True)
        if m and self.desktop.ping(m['id'], 20000) is None and self.check_alive():
            raise Failure('unresponsive', 'the main window did not answer a ping within 20 s after a burst')

    def check_stderr(self):
        self.stderr_file.flush()
        with open(self.stderr_path, 'rb') as f:
            f.seek(self.stderr_seen)
            text = f.read()
        for line in text.decode('utf-8', 'replace').splitlines():
            if BAD_STDERR.search(line):
                raise Failure('stderr', line.strip()[:400])
        self.stderr_seen += len(text)

    def check_slow(self):
        """The checks that cost a process or a walk: run every few steps."""
        if self.desktop.pulse and self.proc.poll() is None:
            r = subprocess.run(['pactl', '--server', self.desktop.pulse_server, 'list', 'clients'],
                               capture_output=True, timeout=20)
            n = r.stdout.count(f'application.process.id = "{self.proc.pid}"'.encode())
            self.pulse_worst = max(self.pulse_worst, n)
            if n > self.args.max_pulse:
                raise Failure('sound connections', f'{n} connections to the sound server, over {self.args.max_pulse}')
        new, gone, changed = diff(self.canary, tree_sums(self.outside))
        if new or gone or changed:
            raise Failure('canary', f'outside the work folder: new {new[:5]} gone {gone[:5]} changed {changed[:5]}')
        ro = {}
        for n in ('readonly', 'locked'):
            if os.path.isdir(os.path.join(self.work, n)):
                ro.update(tree_sums(os.path.join(self.work, n)))
        new, gone, changed = diff(self.readonly, ro)
        if new or gone or changed:
            raise Failure('read-only folder', f'new {new[:5]} gone {gone[:5]} changed {changed[:5]}')
        if self.flat_fingerprint() != self.flat_state:
            raise Failure('canary', 'the 100,000-file folder changed')
        logos = self.logo_sums()
        if logos != self.logos and not self.logo_menu_opened:
            changed = [n for n in logos if logos[n] != self.logos[n]]
            raise Failure('logo files', f'drive C logo files changed without the logo changer opened: {changed}')
        self.logos = logos
        names = names_below(self.work)
        appeared = sorted(names - self.work_names)
        if appeared and not self.transfer_asked:
            raise Failure('browsed folder', f'new files appeared without a copy or move asked for: {appeared[:5]}')
        self.work_names = names

    # -- actions

    def windows(self, fresh=False):
        # Walked once between two actions: the tree walk costs round trips.
        if fresh or self._wins is None:
            self._wins = self.desktop.windows(self.proc.pid) if self.proc.poll() is None else []
        return self._wins

    def choose(self):
        """The next step, from the seed and what is on the screen now."""
        rng = self.rng
        wins = self.windows()
        shown = [w for w in wins if w['role'] != 'tray']
        tray = [w for w in wins if w['role'] == 'tray']
        if not shown or (tray and rng.random() < 0.03):
            # Nothing to see: bring the window back, as a person would, from
            # the window list or the notification area.
            if tray and rng.random() < 0.7:
                t = tray[-1]
                x, y = t['w'] // 2, t['h'] // 2
                return {'a': rng.choice(['click', 'dblclick', 'dblclick', 'click3']).replace('click3', 'click'),
                        'b': rng.choice([1, 1, 3]), 'win': 'tray', 'title': t['title'], 'x': x, 'y': y,
                        'sx': t['x'] + x, 'sy': t['y'] + y, 'pause': 300}
            if self.desktop.wm != 'none':
                return {'a': 'wm', 'op': 'restore', 'win': 'main', 'title': '', 'dx': 0, 'dy': 0, 'pause': 300}
            return {'a': 'wait', 'ms': 300}
        wins = shown
        main = [w for w in wins if re.search(self.args.title, w['title']) and w['role'] == 'window']
        top = wins[-1]
        win = top if (rng.random() < 0.6 or not main) else main[0]
        is_main = bool(main) and win['id'] == main[0]['id']
        role = 'main' if is_main else ('popup' if win['popup'] else 'title:' + win['title'])
        r = rng.random()
        pause = rng.choice([0, 30, 80, 150, 400, 1000])
        if r < 0.04:
            inner = self.choose_inner(rng, win, is_main, role, pause)
            inner['pause'] = 0
            return {'a': 'burst', 'n': rng.choice([20, 50, 100, 200, 500]), 'of': inner, 'pause': 500}
        if r < 0.07:
            return {'a': 'wm', 'op': rng.choice(['close', 'minimize', 'restore', 'move', 'move']), 'win': role,
                    'title': win['title'], 'dx': rng.randint(-300, 300), 'dy': rng.randint(-200, 200),
                    'pause': pause}
        return self.choose_inner(rng, win, is_main, role, pause)

    def choose_inner(self, rng, win, is_main, role, pause):
        r = rng.random()
        x, y = pick_point(rng, win, is_main)
        base = {'win': role, 'title': win['title'], 'x': x, 'y': y, 'sx': win['x'] + x, 'sy': win['y'] + y,
                'pause': pause}
        if r < 0.35:
            return dict(base, a='click', b=1)
        if r < 0.47:
            return dict(base, a='dblclick')
        if r < 0.55:
            return dict(base, a='click', b=3)
        if r < 0.60:
            x2, y2 = pick_point(rng, win, is_main)
            return dict(base, a='drag', x2=x2, y2=y2)
        keys = list(KEYS)
        k = rng.choices(keys, weights=[KEY_WEIGHTS.get(k, 1) for k in keys])[0]
        return {'a': 'key', 'k': k, 'pause': pause}

    def locate(self, step):
        """Where a step's window stands now: by its role, else by its title."""
        role = step.get('win')
        wins = self.windows()
        if step.get('op') == 'restore':
            wins = self.desktop.windows(self.proc.pid, viewable=False)
        if role == 'tray':
            t = [w for w in wins if w['role'] == 'tray']
            return t[-1] if t else None
        if role == 'main':
            m = [w for w in wins if re.search(self.args.title, w['title']) and w['role'] == 'window']
            if m:
                return m[0]
        elif role == 'popup':
            p = [w for w in wins if w['popup']]
            if p:
                return p[-1]
        elif role:
            t = [w for w in wins if w['title'] == step.get('title')]
            if t:
                return t[-1]
        return None

    def perform(self, step):
        d = self.desktop
        a = step['a']
        self.note_intent(step)
        if a == 'wait':
            time.sleep(step['ms'] / 1000)
            return
        if a == 'start':
            self.start_program()
            return
        if a == 'burst':
            for _ in range(step['n']):
                if self.proc.poll() is not None:
                    break
                self.perform(step['of'])
            time.sleep(step.get('pause', 0) / 1000)
            return
        if a == 'key':
            d.key(step['k'])
        elif a == 'wm':
            self.wm_action(step)
        else:
            w = self.locate(step)
            if w is not None:
                x, y = w['x'] + step['x'], w['y'] + step['y']
            else:
                x, y = step.get('sx', step['x']), step.get('sy', step['y'])
            d.move(x, y)
            d.d.sync()
            if a == 'click':
                d.button(step['b'], True)
                d.button(step['b'], False)
            elif a == 'dblclick':
                d.button(1, True)
                d.button(1, False)
                d.d.sync()
                time.sleep(0.05)
                d.button(1, True)
                d.button(1, False)
            elif a == 'drag':
                d.button(1, True)
                d.d.sync()
                tx = x - step['x'] + step['x2']
                ty = y - step['y'] + step['y2']
                for i in range(1, 6):
                    d.move(x + (tx - x) * i // 5, y + (ty - y) * i // 5)
                    d.d.sync()
                    time.sleep(0.02)
                d.button(1, False)
            d.d.sync()
        self.actions += 1
        self._wins = None
        time.sleep(step.get('pause', 0) / 1000)

    def wm_action(self, step):
        d = self.desktop
        w = self.locate(step)
        if w is None:
            return
        op = step['op']
        mask = X.SubstructureRedirectMask | X.SubstructureNotifyMask
        if op == 'close':
            # What a window manager's close button sends.
            d.client_message(w['win'], w['id'], d.atoms['WM_PROTOCOLS'],
                             [d.atoms['WM_DELETE_WINDOW'], X.CurrentTime], 0)
            self.close_sent = True
        elif op == 'minimize' and d.wm != 'none':
            d.client_message(d.root, w['id'], d.atoms['WM_CHANGE_STATE'], [3], mask)
        elif op == 'restore' and d.wm != 'none':
            d.client_message(d.root, w['id'], d.atoms['_NET_ACTIVE_WINDOW'], [2, X.CurrentTime, 0], mask)
        elif op == 'move':
            nx, ny = max(0, w['x'] + step['dx']), max(0, w['y'] + step['dy'])
            if d.wm != 'none':
                # gravity static, x and y given, from a pager (2).
                d.client_message(d.root, w['id'], d.atoms['_NET_MOVERESIZE_WINDOW'],
                                 [10 | (1 << 8) | (1 << 9) | (2 << 12), nx, ny, 0, 0], mask)
            else:
                try:
                    w['win'].configure(x=nx, y=ny)
                except xerror.XError:
                    pass
        d.d.sync()

    def note_intent(self, step):
        """What the monkey may have asked for, as far as the checks need it: a
        copy or move (its dialog showed), the logo changer (a menu of the menu
        bar's File entry was open when a choice was made in it)."""
        if self.proc is None or self.proc.poll() is not None:
            return
        wins = self.windows()
        if any('Select Location' in w['title'] for w in wins):
            self.transfer_asked = True
        main = [w for w in wins if re.search(self.args.title, w['title']) and w['role'] == 'window']
        popups = [w for w in wins if w['popup']]
        inner = step.get('of', step)
        if main and popups and inner['a'] in ('click', 'dblclick', 'key', 'drag'):
            m = main[0]
            mb = m['h'] - INNER_HEIGHT
            for p in popups:
                # The File menu drops from the menu bar's first entry.
                if 0 <= p['x'] - m['x'] <= 40 and 0 <= p['y'] - m['y'] <= mb + 8:
                    self.logo_menu_opened = True
        if inner['a'] == 'key' and inner['k'] in ('alt+f',):
            pass  # the menu opens; the choice comes with a later step

    # -- the loop

    def shoot(self):
        os.makedirs(self.out, exist_ok=True)
        path = os.path.join(self.out, f'shot-{len(self.steps):05d}.png')
        try:
            self.desktop.screenshot(path)
        except subprocess.TimeoutExpired:
            return
        self.shots.append(path)
        while len(self.shots) > 3:
            os.remove(self.shots.pop(0))

    def go(self):
        a = self.args
        self.setup()
        self.steps.append({'a': 'start'})
        self.start_program()
        self.check_quick()
        end = time.time() + a.seconds
        index = 0
        todo = list(self.replay[1:]) if self.replay else None
        last_slow = time.time()
        while (todo if todo is not None else time.time() < end):
            if self.proc.poll() is not None and self.check_alive() is False:
                # Closed by the monkey's hand: a new life.
                self.steps.append({'a': 'start'})
                if todo and todo[0].get('a') == 'start':
                    todo.pop(0)
                self.start_program()
                continue
            step = todo.pop(0) if todo is not None else self.choose()
            if step['a'] == 'start':
                continue
            self.steps.append(step)
            self.perform(step)
            index += 1
            if step['a'] == 'burst':
                self.drain()
            try:
                self.check_quick()
            except Failure as f:
                if f.kind not in a.tolerate:
                    raise
                # Kept, with the steps so far, and the run goes on to find others.
                self.tolerated.append(self.save(f, suffix=f'-{len(self.tolerated) + 1}-{f.kind}'))
                log('noted', f.kind + ':', f.message, 'after', len(self.steps), 'steps')
            if index % a.shot_every == 0:
                self.shoot()
            if time.time() - last_slow > a.slow_every or step['a'] in ('burst', 'wm'):
                self.check_slow()
                last_slow = time.time()
        if self.proc.poll() is None:
            self.check_quick()
        self.check_slow()
        self.check_stderr()

    def save(self, failure, suffix=''):
        out = self.out
        self.out += suffix
        try:
            return self._save(failure)
        finally:
            self.out = out

    def _save(self, failure):
        os.makedirs(self.out, exist_ok=True)
        try:
            self.shoot()
        except Exception:
            pass
        # Standard error, after a moment for the last words.
        time.sleep(0.3)
        self.stderr_file.flush()
        shutil.copyfile(self.stderr_path, os.path.join(self.out, 'stderr.txt'))
        doc = {'seed': self.args.seed, 'variant': self.variant, 'binary': self.args.binary,
               'program_args': self.args.program_args, 'title': self.args.title,
               'kind': failure.kind if failure else None, 'message': failure.message if failure else None,
               'steps': self.steps}
        with open(os.path.join(self.out, 'steps.json'), 'w') as f:
            json.dump(doc, f, indent=1)
        return self.out

    def summary(self):
        return (f'seed {self.args.seed} {self.variant}: {len(self.steps)} steps, {self.lives} lives, '
                f'worst ping {self.ping_worst:.0f} ms, peak RSS {self.rss_worst} MiB (limit {self.rss_limit_mb}), '
                f'peak threads {self.threads_worst}, peak sound connections {self.pulse_worst}'
                + (f', {len(self.tolerated)} noted failures: {self.tolerated}' if self.tolerated else ''))


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument('--seconds', type=float, default=60)
    p.add_argument('--seed', type=int, default=1)
    p.add_argument('--binary', default=os.path.join(REPO, 'build', 'bin', 'tarnivox'))
    p.add_argument('--title', default=TITLE, help='regular expression of the main window title')
    p.add_argument('--wm', choices=['openbox', 'none', 'seed'], default='seed')
    p.add_argument('--tray', choices=['trayer', 'none', 'seed'], default='seed')
    p.add_argument('--user', choices=['nobody', 'self'], default='nobody')
    p.add_argument('--replay', help='a steps.json saved by a failed run')
    p.add_argument('--out', default=os.path.join(os.getcwd(), 'monkey-out'))
    p.add_argument('--flat', default='/tmp/monkey-fixtures/flat', help='a folder of 100,000 files')
    p.add_argument('--media-cache', default='/tmp/monkey-media')
    p.add_argument('--ping-ms', type=float, default=250)
    p.add_argument('--rss-mb', type=int, default=0, help='resident memory limit (default: picture budget + margin)')
    p.add_argument('--margin-mb', type=int, default=400)
    p.add_argument('--max-threads', type=int, default=48)
    # The three players may play at once: a video holds three connections
    # (its stream's, and Qt's two device monitors), music and a wave one each.
    p.add_argument('--max-pulse', type=int, default=5)
    p.add_argument('--shot-every', type=int, default=15)
    p.add_argument('--slow-every', type=float, default=3.0)
    p.add_argument('--tolerate', action='append', default=[],
                   help='a kind of failure to save and go on after (unresponsive, memory, ...)')
    p.add_argument('--env', action='append', default=[], help='NAME=VALUE for the program\'s environment')
    p.add_argument('--keep', action='store_true', help='save the steps and last screenshots of a run that held')
    p.add_argument('--planted', action='store_true', help='a bare sandbox, for the monkey\'s own test')
    p.add_argument('--asan', action='store_true', help='the program is built with sanitizers: more memory')
    p.add_argument('program_args', nargs='*')
    a = p.parse_args()
    a.binary = os.path.abspath(a.binary)
    replay = None
    if a.replay:
        doc = json.load(open(a.replay))
        replay = doc['steps']
        a.seed = doc['seed']
        variant = doc['variant']
        if not a.program_args:
            a.program_args = doc.get('program_args', [])
        if doc.get('title'):
            a.title = doc['title']
    else:
        vr = random.Random(a.seed * 31 + 5)
        variant = {'wm': a.wm if a.wm != 'seed' else vr.choice(['openbox', 'openbox', 'none']),
                   'tray': a.tray if a.tray != 'seed' else vr.choice(['trayer', 'trayer', 'none']),
                   'user': a.user if os.getuid() == 0 else 'self'}
    if a.asan:
        a.margin_mb += 1500
        a.ping_ms = max(a.ping_ms, 250)
    if not a.planted:
        prepare_media_cache(a)
    run = Run(a, variant, replay)
    failure = None

    def stop(signum, _frame):
        raise KeyboardInterrupt(signal.Signals(signum).name)

    signal.signal(signal.SIGTERM, stop)
    try:
        run.go()
    except Failure as f:
        failure = f
    except RuntimeError as e:
        log('could not set up:', e)
        run.cleanup()
        return 2
    except KeyboardInterrupt:
        log('stopped;', run.summary())
        run.cleanup()
        return 3
    if failure:
        out = run.save(failure)
        log('FAILURE', failure.kind + ':', failure.message)
        log('after', len(run.steps), 'steps; saved in', out)
        log('replay: tests/monkey/monkey.py --replay', os.path.join(out, 'steps.json'), '--binary', a.binary)
    elif a.keep:
        run.save(None)
    else:
        for s in run.shots:
            os.remove(s)
        if os.path.isdir(run.out) and not os.listdir(run.out):
            os.rmdir(run.out)
    log(run.summary())
    print(json.dumps({'ok': failure is None, 'kind': failure.kind if failure else None,
                      'message': failure.message if failure else None, 'steps': len(run.steps),
                      'saved': run.out if failure else None}), flush=True)
    run.cleanup()
    return 1 if failure else 0


if __name__ == '__main__':
    sys.exit(main())
