#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of the build tree's own and returns its exit code.
set -u
prog=$1; shift
dir=$(cd "$(dirname "$prog")" && pwd)
# The prefix lives at the top of the build tree (the folder holding CMakeCache.txt).
top=$dir
while [ "$top" != / ] && [ ! -f "$top/CMakeCache.txt" ]; do top=$(dirname "$top"); done
[ "$top" = / ] && top=$dir
export WINEPREFIX="$top/wineprefix"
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
