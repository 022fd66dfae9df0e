#!/usr/bin/env bash
# dxrender as a user runs it, through tools/dxrender.sh in its own Wine prefix, from a folder of
# the user's with relative paths: a test tone rendered with a program and sets by name, the
# errors and exit codes for a float file, a missing file and bad options, and what happens to the
# files: OUT that is IN refused, outputs that cannot be written refused, an old OUT kept when a
# render fails, a link followed, a pipe written, and nothing left behind after SIGTERM. Arguments: the source folder and the build folder.
set -uo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
render=(env DXRENDER_BUILD="$build" DXRENDER_NO_BUILD=1 bash "$source_dir/tools/dxrender.sh")
run() { "${render[@]}" "$@" >out.txt 2>&1; }
source "$source_dir/tools/dxrender/noise_wav.sh"
failures=0
problem() { echo "FAIL: $1"; failures=$((failures + 1)); }
check() {
  if [ "$1" != "$2" ]; then problem "$3 (exit $1, wanted $2)"; cat out.txt; fi
}
expect_text() {
  grep -qF -e "$1" out.txt || { problem "no \"$1\" in:"; cat out.txt; }
}
# Nothing but the named files in the folder: no partial file left beside them.
expect_only() {
  local listed
  listed=$(ls -A | grep -v '^out.txt$' | sort | tr '\n' ' ')
  [ "$listed" = "$* " ] || problem "the folder holds $listed, wanted $*"
}

env DXRENDER_BUILD="$work/no-build" bash "$source_dir/tools/dxrender.sh" --help >out.txt 2>&1
check $? 0 "--help"
expect_text "usage: bash tools/dxrender.sh IN.wav OUT.wav"
expect_text "Exit codes, as lindrel's: 0 done; 1 the work failed"
[ ! -e "$work/no-build" ] || problem "--help built something"

run in.wav out.wav --tone 1 --program "Bass Boost" --set "Middle Gain=+6dB" --set LimSat=VintLim
check $? 0 "rendering a tone"
expect_text "in.wav -> out.wav, 44100 frames at 44100 Hz through \"Orvik Lindrel DX\", program 18 \"Bass Boost\""
expect_text "latency 126 frames compensated"
[ "$(stat -c %s in.wav)" = "$(stat -c %s out.wav 2>/dev/null)" ] || problem "output and input differ in length"
cmp -s <(tail -c +45 in.wav) <(tail -c +45 out.wav) && problem "the audio came out unchanged"
expect_only in.wav out.wav

# A float file: WAVE_FORMAT_IEEE_FLOAT, 2 channels, 44100 Hz, one frame.
printf 'RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x03\x00\x02\x00\x44\xac\x00\x00\x20\x62\x05\x00\x08\x00\x20\x00data\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' >float.wav
echo precious >old.wav
chmod 640 old.wav
run float.wav old.wav
check $? 1 "a float file"
expect_text "float.wav: 32-bit float files reach the adapter only as WAVE_FORMAT_EXTENSIBLE"
run in.wav old.wav --set "Middle Gain=+40dB"
check $? 2 "a value out of range"
expect_text "Middle Gain"
run in.wav old.wav --program 65
check $? 2 "a program out of range"
expect_text "unknown program 65"
[ "$(cat old.wav)" = precious ] || problem "a failed render changed the old output"
run none.wav none-out.wav
check $? 1 "a missing file"
expect_text "cannot read none.wav: there is no such file"
run in.wav
check $? 2 "no output named"
run in.wav old.wav --tone abc
check $? 2 "a malformed --tone"

# A build whose Wine prefix is another user's: said plainly, before Wine is run.
mkdir -p theirs/adapter theirs/dxrender-prefix
ln -s "$build/adapter/sparlink.dll" theirs/adapter/sparlink.dll
chown nobody theirs/dxrender-prefix 2>/dev/null || chown root theirs/dxrender-prefix 2>/dev/null
if [ ! -O theirs/dxrender-prefix ]; then
  env DXRENDER_BUILD="$work/theirs" DXRENDER_NO_BUILD=1 bash "$source_dir/tools/dxrender.sh" in.wav other.wav >out.txt 2>&1
  check $? 1 "a prefix of another user's"
  expect_text "the Wine prefix $work/theirs/dxrender-prefix belongs to another user"
fi
rm -rf theirs

# The same file under another name, directly or through a link.
ln -s in.wav alias.wav
cp in.wav before.wav
for same in in.wav ./in.wav alias.wav; do
  run in.wav "$same"
  check $? 2 "OUT $same is IN"
  expect_text "is the input file"
done
cmp -s in.wav before.wav || problem "the input was changed"
expect_only alias.wav before.wav float.wav in.wav old.wav out.wav

# An output that cannot be written is refused before the render, with what stands in the way.
mkdir folder.wav
ln -s nodir/lost.wav lost.wav
for row in "folder.wav|cannot write folder.wav: it is a folder" \
    "nodir/out.wav|cannot write nodir/out.wav: the folder nodir does not exist" \
    "lost.wav|cannot write lost.wav: the folder $PWD/nodir does not exist"; do
  run in.wav "${row%%|*}"
  check $? 1 "OUT ${row%%|*}"
  expect_text "${row#*|}"
done

# A link is followed and its target replaced with its permissions; a pipe gets the file.
run in.wav plain.wav
check $? 0 "rendering with the first program"
ln -s old.wav link.wav
run in.wav link.wav
check $? 0 "rendering through a link"
[ -L link.wav ] || problem "the link was replaced"
cmp -s old.wav plain.wav || problem "the link's target does not hold the render"
[ "$(stat -c %a old.wav)" = 640 ] || problem "the replaced file lost its permissions"
mkfifo pipe
cat pipe >piped.wav &
reader=$!
run in.wav pipe
check $? 0 "rendering into a pipe"
wait "$reader"
[ -p pipe ] || problem "the pipe was replaced"
cmp -s piped.wav plain.wav || problem "the pipe did not get the render"
"${render[@]}" in.wav - >stdout.wav 2>out.txt
check $? 0 "rendering to standard output"
cmp -s stdout.wav plain.wav || problem "standard output did not get the render"
expect_text "in.wav -> standard output"

# SIGTERM while it renders: exit 143, the old output kept, nothing unfinished left.
echo precious >old.wav
# Five minutes of noise: some seconds to render.
noise_wav 44100 300 >long.wav
"${render[@]}" long.wav old.wav >out.txt 2>&1 &
job=$!
# Once the graph is writing audio into the unfinished file.
for _ in $(seq 1000); do
  written=$(stat -c %s .old.wav.partial-* 2>/dev/null | head -n 1)
  [ "${written:-0}" -gt 1000000 ] && break
  sleep 0.01
done
kill -TERM "$job"
wait "$job"
check $? 143 "SIGTERM"
expect_text "interrupted; the unfinished output was removed"
[ "$(cat old.wav)" = precious ] || problem "SIGTERM changed the old output"
compgen -G '.old.wav.partial-*' >/dev/null && problem "SIGTERM left the unfinished file"

[ "$failures" = 0 ] && echo "dxrender: all cases passed"
exit "$failures"
