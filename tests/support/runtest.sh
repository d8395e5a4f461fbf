#!/bin/sh
# Runs one QtTest program for CTest and passes its output and its exit status
# on, except that a program that failed nothing but skipped a case ends with
# 77, which CTest reports as skipped (SKIP_RETURN_CODE): a test whose checks
# did not all run has not passed. A failure stays a failure, skips or not.
out=$(mktemp "${TMPDIR:-/tmp}/tarnivox-test-XXXXXX") || exit 1
trap 'rm -f "$out"' EXIT
"$@" > "$out" 2>&1
status=$?
cat "$out"
if [ "$status" -eq 0 ] && grep -q '^SKIP   :' "$out"; then
  echo "-- skipped: $(grep -c '^SKIP   :' "$out") case(s) did not run; this test has not passed"
  exit 77
fi
exit "$status"
