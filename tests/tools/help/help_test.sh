#!/usr/bin/env bash
# help_test.sh COMMAND...
# Runs COMMAND --help: it must end with status 0 and print its usage on standard output, and
# nothing on standard error.
set -uo pipefail
err=$(mktemp)
trap 'rm -f "$err"' EXIT
out=$("$@" --help 2>"$err")
status=$?
if [ $status -ne 0 ]; then
  echo "FAILED: $* --help ended with $status"
  cat "$err"
  exit 1
fi
case "$out" in
  *usage*) ;;
  *) echo "FAILED: no usage on standard output: $out"; exit 1 ;;
esac
if [ -s "$err" ]; then
  echo "FAILED: standard error was written:"
  cat "$err"
  exit 1
fi
# Not a pipe into head: with pipefail, an early-closing head would fail the test.
sed -n 1,3p <<<"$out"
