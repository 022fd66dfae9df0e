#!/usr/bin/env bash
# Runs a command on a private Xvfb and returns its exit code; the server is stopped however
# the command ends.
#   run-in-xvfb.sh [--wine PREFIX] command [args...]
# With --wine the command is a Windows program, run by Wine in PREFIX (made on first use),
# one such run at a time per prefix: the prefix's desktop process belongs to one display.
set -u
prefix=
if [ "${1:-}" = --wine ]; then
  prefix=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--wine PREFIX] command [args...]" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/realwindow.XXXXXX") || exit 2
xvfb_pid=
cleanup() {
  if [ -n "$prefix" ]; then WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

if [ -n "$prefix" ]; then
  # Serialise the runs of this prefix before the server starts, so waiting costs no display.
  mkdir -p "$prefix.d"
  exec 8>"$prefix.d/run.lock"
  flock 8
fi

# -displayfd: the server picks a free display number and writes it once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp -noreset 7>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=
read -r -t 15 number <"$work/display"
if [ -z "$number" ]; then
  echo "run-in-xvfb: Xvfb did not start within 15 s" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi
export DISPLAY=":$number"
unset XAUTHORITY

if [ -z "$prefix" ]; then
  "$@"
  exit $?
fi

wine_run="$(dirname "$0")/../../../../cmake/wine-run.sh"
# The prefix is made for the program's architecture, also when reg below is the first to run in it.
WINEARCH=$("$wine_run" --arch-of "$1")
export WINEARCH
# A program that watches dialogs has Wine draw captions and close boxes itself (no window manager
# runs here). Wine's X11 driver reads that setting as the program starts, so it is written first.
if grep -qa 'realwindow: this program watches dialogs' "$1" 2>/dev/null; then
  WINEPREFIX=$prefix "$wine_run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$1")\\X11 Driver" \
    /v Managed /d N /f >/dev/null 2>&1
fi
WINEPREFIX=$prefix "$wine_run" "$@"
