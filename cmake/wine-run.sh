#!/usr/bin/env bash
# Runs a Windows program under Wine and returns its exit code. The prefix is WINEPREFIX when set,
# else the build tree's own; the only place that sets a prefix up (run-in-xvfb.sh comes here too).
set -u
prog=$1; shift
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(cd "$(dirname "$prog")" && pwd)
  # The prefix lives at the top of the build tree (the folder holding CMakeCache.txt).
  top=$dir
  while [ "$top" != / ] && [ ! -f "$top/CMakeCache.txt" ]; do top=$(dirname "$top"); done
  [ "$top" = / ] && top=$dir
  export WINEPREFIX="$top/wineprefix"
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Several tests may start at once: one of them makes the prefix, the others wait for it.
  mkdir -p "$WINEPREFIX.d"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1; wineserver -w; }
  ) 9>"$WINEPREFIX.d/lock"
fi
wine "$prog" "$@"
