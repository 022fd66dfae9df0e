#!/usr/bin/env bash
# Renders a WAV file through the DirectX adapter under Wine:
#   bash tools/dxrender.sh IN.wav OUT.wav [--program N] [--set INDEX=VALUE]... [--tone SECONDS]
# Builds the Windows targets, installs sparlink.dll and Orvik_Lindrel.dll side by side in a
# Wine prefix of the build tree's own, registers the adapter there with regsvr32 whenever the
# installed copy changes, and runs dxrender (dxrender --help tells the rest).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${DXRENDER_BUILD:-$root/build/win32}")
cd "$root"
preset=win32
[ "$(basename "$build")" = win64 ] && preset=win64
[ -f "$build/CMakeCache.txt" ] || cmake --preset "$preset" -B "$build" >/dev/null
# DXRENDER_NO_BUILD=1: the build tree is up to date already (the tests run it so).
if [ "${DXRENDER_NO_BUILD:-0}" != 1 ]; then
  cmake --build "$build" -j "${DXRENDER_JOBS:-$(nproc)}" --target sparlink Orvik_Lindrel dxrender >/dev/null
fi

# The prefix is made for the build's architecture: a 64-bit adapter registers with the 64-bit regsvr32.
arch=$(bash "$root/cmake/wine-run.sh" --arch-of "$build/adapter/sparlink.dll")
export WINEPREFIX="$build/dxrender-prefix" WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
folder="$WINEPREFIX/drive_c/sparlink"
mkdir -p "$folder"
changed=0
plugin="$build/adapter/Orvik_Lindrel.dll"
[ -f "$plugin" ] || plugin="$build/plugin/shell/Orvik_Lindrel.dll"
for file in "$build/adapter/sparlink.dll" "$plugin"; do
  [ -f "$file" ] || { echo "dxrender.sh: $file was not built" >&2; exit 3; }
  if ! cmp -s "$file" "$folder/$(basename "$file")"; then
    cp "$file" "$folder/"
    changed=1
  fi
done
if [ "$changed" = 1 ] || [ ! -f "$folder/registered" ]; then
  wine regsvr32 /s 'C:\sparlink\sparlink.dll' >/dev/null 2>&1 || { echo "dxrender.sh: regsvr32 sparlink.dll failed" >&2; exit 3; }
  touch "$folder/registered"
fi

# File arguments become Windows paths; option values stay as they are.
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --program|--set|--tone) args+=("$1"); shift; [ $# -gt 0 ] && { args+=("$1"); shift; } ;;
    -*) args+=("$1"); shift ;;
    *) args+=("$(winepath -w "$1" 2>/dev/null)"); shift ;;
  esac
done
exec wine "$build/tools/dxrender/dxrender.exe" "${args[@]}"
