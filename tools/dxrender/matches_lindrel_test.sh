#!/usr/bin/env bash
# dxrender and `lindrel process` give the same 16-bit file for the same input and settings: the
# adapter's delay (as IAMLatency reports it) compensated, the tail rendered, every sample rounded
# alike. Compares with the Linux build's lindrel beside the source (exit 77, skipped, without it).
# Arguments: the source folder and the Windows build folder.
set -uo pipefail
source_dir=$1
build=$2
lindrel=$source_dir/build/linux/tools/lindrel/lindrel
[ -x "$lindrel" ] || { echo "no Linux build with lindrel in $source_dir/build/linux: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

source "$source_dir/tools/dxrender/noise_wav.sh"
DXRENDER_BUILD="$build" DXRENDER_NO_BUILD=1 bash "$source_dir/tools/dxrender.sh" sweep.wav unused.wav --tone 2 >/dev/null 2>&1
noise_wav 96000 2 >noise96k.wav

# One case a line: the input, then the options, separated by semicolons.
while IFS='|' read -r input settings; do
  IFS=';' read -ra options <<<"$settings"
  name="$input ${settings:-(first program)}"
  if ! DXRENDER_BUILD="$build" DXRENDER_NO_BUILD=1 bash "$source_dir/tools/dxrender.sh" "$input" dx.wav "${options[@]}" >log.txt 2>&1 ||
      ! "$lindrel" process "$input" lindrel.wav "${options[@]}" >>log.txt 2>&1; then
    echo "FAIL: $name did not render:"; cat log.txt; failures=$((failures + 1)); continue
  fi
  if ! cmp -s dx.wav lindrel.wav; then
    echo "FAIL: $name: dxrender and lindrel process differ"; cmp dx.wav lindrel.wav | head -n 3; grep latency log.txt
    failures=$((failures + 1))
  fi
done <<'EOF_CASES'
sweep.wav|
sweep.wav|--program;Bass Boost
sweep.wav|--program;39;--set;FAT=on;--set;LimSat=VintLim
noise96k.wav|--set;LimSat=VintLim;--set;Middle=on;--set;Middle Gain=+6dB
EOF_CASES

[ "$failures" = 0 ] && echo "dxrender matches lindrel process: all cases passed"
exit "$failures"
