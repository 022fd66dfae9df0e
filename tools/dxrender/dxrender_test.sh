#!/usr/bin/env bash
# dxrender as a user runs it, through tools/dxrender.sh in its own Wine prefix: a test tone
# rendered with a program and a set, and the errors for a float file, a missing file and a bad
# option. Arguments: the source folder and the build folder.
set -uo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { DXRENDER_BUILD="$build" DXRENDER_NO_BUILD=1 bash "$source_dir/tools/dxrender.sh" "$@" >"$work/out.txt" 2>&1; }
failures=0
check() {
  if [ "$1" != "$2" ]; then echo "FAIL: $3 (exit $1, wanted $2)"; cat "$work/out.txt"; failures=$((failures + 1)); fi
}
expect_text() {
  grep -qF -e "$1" "$work/out.txt" || { echo "FAIL: no \"$1\" in:"; cat "$work/out.txt"; failures=$((failures + 1)); }
}

run "$work/in.wav" "$work/out.wav" --tone 1 --program 3 --set 7=0.6
check $? 0 "rendering a tone"
expect_text "44100 frames at 44100 Hz through \"Orvik Lindrel DX\""
in_size=$(stat -c %s "$work/in.wav")
out_size=$(stat -c %s "$work/out.wav" 2>/dev/null || echo 0)
[ "$in_size" = "$out_size" ] || { echo "FAIL: output of $out_size bytes for $in_size"; failures=$((failures + 1)); }
cmp -s <(tail -c +45 "$work/in.wav") <(tail -c +45 "$work/out.wav") && { echo "FAIL: the audio came out unchanged"; failures=$((failures + 1)); }

# A float file: WAVE_FORMAT_IEEE_FLOAT, 2 channels, 44100 Hz, one frame.
printf 'RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x03\x00\x02\x00\x44\xac\x00\x00\x20\x62\x05\x00\x08\x00\x20\x00data\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >"$work/float.wav"
run "$work/float.wav" "$work/float-out.wav"
check $? 2 "a float file"
expect_text "32-bit float files reach the adapter only as WAVE_FORMAT_EXTENSIBLE"
[ ! -e "$work/float-out.wav" ] || { echo "FAIL: an output was left for a refused file"; failures=$((failures + 1)); }

run "$work/none.wav" "$work/none-out.wav"
check $? 2 "a missing file"
expect_text "cannot open"

run "$work/in.wav" "$work/o.wav" --set 37=0.5
check $? 1 "a parameter out of range"
expect_text "--set: no parameter 37"

[ "$failures" = 0 ] && echo "dxrender: all cases passed"
exit "$failures"
