#!/usr/bin/python3
# Shrinks a failing step list: removes runs of steps (halves, then quarters,
# and so on) as long as the replay still fails with the same kind, and saves
# the shortest list as steps.json in a new folder of --out.
#   minimize.py FAILED/steps.json --binary build/bin/tarnivox [--tries 2]
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def fails(doc, steps, args, kind):
    with tempfile.NamedTemporaryFile('w', suffix='.json', delete=False) as f:
        json.dump(dict(doc, steps=steps), f)
        path = f.name
    try:
        for _ in range(args.tries):
            r = subprocess.run(['/usr/bin/python3', os.path.join(HERE, 'monkey.py'), '--replay', path,
                                '--binary', args.binary, '--out', args.scratch] + args.extra,
                               capture_output=True, text=True, timeout=900)
            lines = [l for l in r.stdout.splitlines() if l.startswith('{')]
            result = json.loads(lines[-1]) if lines else {}
            if r.returncode == 1 and result.get('kind') == kind:
                return True
        return False
    finally:
        os.remove(path)


def main():
    p = argparse.ArgumentParser()
    p.add_argument('steps')
    p.add_argument('--binary', required=True)
    p.add_argument('--out', default='monkey-min')
    p.add_argument('--tries', type=int, default=1, help='replays of a candidate before it counts as passing')
    p.add_argument('extra', nargs='*', help='more options for monkey.py')
    args = p.parse_args()
    args.scratch = tempfile.mkdtemp(prefix='monkey-min-')
    doc = json.load(open(args.steps))
    kind = doc['kind']
    steps = doc['steps']
    head, body = steps[:1], steps[1:]
    chunk = max(1, len(body) // 2)
    while chunk >= 1:
        i = 0
        changed = False
        while i < len(body):
            candidate = body[:i] + body[i + chunk:]
            if candidate and fails(doc, head + candidate, args, kind):
                body = candidate
                changed = True
                print(f'{len(body)} steps still fail', flush=True)
            else:
                i += chunk
        if not changed:
            chunk //= 2
    os.makedirs(args.out, exist_ok=True)
    out = os.path.join(args.out, 'steps.json')
    json.dump(dict(doc, steps=head + body), open(out, 'w'), indent=1)
    print(f'{len(body)} steps: {out}')


if __name__ == '__main__':
    sys.exit(main())
