#!/usr/bin/env bash
# Runs a Windows program under Wine and returns its exit code. The prefix is WINEPREFIX when set,
# else the build tree's own; the only place that sets a prefix up (run-in-xvfb.sh comes here too).
# wine-run.sh --arch-of PROGRAM prints the prefix architecture that program needs.
set -u
prog=$1; shift

# A prefix is made for one architecture, never left to what the installed Wine packages default to:
# a 32-bit program gets a 32-bit prefix, a 64-bit one a 64-bit prefix (the PE header's machine field).
pe_machine() {
  local at
  at=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$at" ] && od -An -tx2 -j$((at + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}
arch_of() { case "$(pe_machine "$1")" in 8664) echo win64 ;; *) echo win32 ;; esac; }
if [ "$prog" = --arch-of ]; then arch_of "$1"; exit 0; fi
[ -n "${WINEARCH:-}" ] || export WINEARCH=$(arch_of "$prog")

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
