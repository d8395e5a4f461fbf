#!/usr/bin/python3
# The monkey's own test: against a tiny program with one planted fault at a
# time, the monkey must fail with the right kind of failure and save steps
# whose replay fails the same way; against the same program with no fault it
# must pass. Exit 77 (a skip) when no X server can be started here.
#   selftest.py PATH/TO/monkey_planted
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MONKEY = os.path.join(HERE, 'monkey.py')
planted = sys.argv[1]

# fault, the failure the monkey must report, extra options, and the replay's
# own. A fault that grows with each click is caught live at the first click
# past the bound; on a loaded machine the replay may see a click or two fewer
# take effect (seen: 20 and 19 threads in replays where the run had 21), so
# its bound is a few clicks' growth lower: still far above the handful of
# threads the program holds without the fault.
CASES = [
    ('canary', 'canary', [], []),
    ('sleep', 'unresponsive', [], []),
    ('leak', 'memory', ['--rss-mb', '250'], ['--rss-mb', '210']),
    ('warning', 'stderr', [], []),
    ('abort', 'ended', [], []),
    ('threads', 'threads', ['--max-threads', '20'], ['--max-threads', '16']),
    ('stray', 'browsed folder', [], []),
    ('logo', 'logo files', [], []),
]
# A generous bound on answering, for a loaded machine: the planted hold is a
# whole second.
COMMON = ['--planted', '--ping-ms', '600', '--user', 'self', '--wm', 'none', '--tray', 'none', '--title', '^Planted$',
          '--binary', planted, '--slow-every', '0.5', '--shot-every', '5']

if not shutil.which('Xvfb'):
    print('SKIP: no Xvfb')
    sys.exit(77)

out = tempfile.mkdtemp(prefix='monkey-selftest-')
failed = []


def monkey(options, fault):
    r = subprocess.run(['/usr/bin/python3', MONKEY, '--out', out] + COMMON + options + ['--', '--fault', fault],
                       capture_output=True, text=True, timeout=240)
    if r.returncode == 2:
        print(r.stderr)
        print('SKIP: the monkey could not set up its display')
        sys.exit(77)
    lines = [l for l in r.stdout.splitlines() if l.startswith('{')]
    result = json.loads(lines[-1]) if lines else {'ok': None}
    return r.returncode, result, r.stderr


for fault, kind, extra, replay_extra in CASES:
    rc, result, err = monkey(['--seed', '3', '--seconds', '60'] + extra, fault)
    if rc != 1 or result.get('kind') != kind:
        failed.append(f'{fault}: expected a "{kind}" failure, got exit {rc} {result}\n{err}')
        continue
    saved = os.path.join(result['saved'], 'steps.json')
    doc = json.load(open(saved))
    steps = doc['steps']
    if doc['seed'] != 3 or not any(s['a'] in ('click', 'dblclick', 'key', 'burst', 'drag') for s in steps):
        failed.append(f'{fault}: the saved failure lacks its seed or its steps: {doc}')
        continue
    for name in ('stderr.txt',):
        if not os.path.exists(os.path.join(result['saved'], name)):
            failed.append(f'{fault}: no {name} saved')
    if not any(n.endswith('.png') for n in os.listdir(result['saved'])):
        failed.append(f'{fault}: no screenshot saved')
    # The saved steps, replayed, fail the same way.
    rc2, again, err2 = monkey(['--replay', saved] + (replay_extra or extra), fault)
    if rc2 != 1 or again.get('kind') != kind:
        failed.append(f'{fault}: the replay of {len(steps)} steps gave exit {rc2} {again}\n{err2}')
    print(f'{fault}: caught as "{kind}" after {len(steps)} steps; the replay too')

# Without a fault the same run holds every check.
rc, result, err = monkey(['--seed', '3', '--seconds', '8'], 'none')
if rc != 0:
    failed.append(f'none: a program without a fault failed: {result}\n{err}')

shutil.rmtree(out, ignore_errors=True)
if failed:
    print('\n'.join(failed))
    sys.exit(1)
print('every planted fault was caught')
