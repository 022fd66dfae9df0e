#!/usr/bin/env bash
# Renders a WAV file through the DirectX adapter under Wine (--help tells how). Builds the Windows
# targets, installs sparlink.dll and Orvik_Lindrel.dll side by side in a Wine prefix of the build
# tree's own, registers the adapter there with regsvr32 whenever the installed copy changes, and
# runs dxrender.exe, which renders into a file that replaces OUT only when it is whole.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF'
usage: bash tools/dxrender.sh IN.wav OUT.wav [--program N|NAME] [--set PARAMETER=VALUE]... [--tone SECONDS]

Renders IN.wav through the DirectX adapter "Orvik Lindrel DX" under Wine, in a DirectShow graph
of Wine's own filters (file source, WAVE parser, the adapter, sample grabber, null renderer), as
fast as the machine allows, and writes the equalised audio to OUT.wav in the input's format. The
output is as long as the input and aligned with it: the plug-in's latency, which the adapter
reports through IAMLatency, is compensated. The same input and settings give the same file as
`lindrel process`.

  --program N|NAME         start from factory program N (1 to 64, as `lindrel info` lists them)
                           or the program of that name (case is ignored), not the first
  --set PARAMETER=VALUE    set a parameter after the program, as `lindrel --set` takes it: by
                           index (from 0) or name ("Middle Gain", Output), the value normalised
                           (0.75) or in its units (+6dB, 2.5kHz, 1k2, 100%, on, VintLim)
  --tone SECONDS           first write a test signal to IN.wav (a sweep, 16-bit stereo, 44100 Hz)

Input: 16-bit PCM WAV files, stereo (the adapter takes stereo only). 32-bit float WAV files are
refused with an error: the WAVE parser offers them only as WAVE_FORMAT_EXTENSIBLE, a media type
the adapter does not accept; convert them to 16-bit first. Other formats (24-bit, 8-bit,
compressed) are refused likewise.

Output: a file is written beside OUT and renamed over it only when the render succeeds, so a
failed render leaves an existing OUT as it was; a link is followed (its target is replaced) and an
existing file keeps its permissions. A device or pipe gets the finished file, and OUT - sends it to
standard output (the report then goes to standard error). OUT may not be IN.
Ctrl-C or SIGTERM removes the unfinished file.

The Windows build is DXRENDER_BUILD (default build/win32; build/win64 renders through the 64-bit
pair under 64-bit Wine). The first run builds it and sets up the Wine prefix, some minutes;
progress is shown.

Exit codes, as lindrel's: 0 done; 1 the work failed (the input is missing or not a file the
adapter takes, OUT cannot be written, the build, the registration or the graph failed); 2 the
command line is wrong (an unknown option, a missing or malformed value, a program or parameter
value the plug-in does not take, OUT that is IN); 130 or 143 interrupted by Ctrl-C or SIGTERM.
EOF
}

fail() { echo "dxrender.sh: $2" >&2; exit "$1"; }
# The exit codes, as the help gives them.
work_failed=1
command_line=2

positionals=()
options=()
tone=0
while [ $# -gt 0 ]; do
  case "$1" in
    --help|-h) usage; exit 0 ;;
    --program|--set|--tone)
      [ $# -ge 2 ] || fail $command_line "$1 needs a value (see --help)"
      [ "$1" = --tone ] && tone=1
      options+=("$1" "$2"); shift 2 ;;
    -?*) options+=("$1"); shift ;;
    *) positionals+=("$1"); shift ;;
  esac
done
[ ${#positionals[@]} -eq 2 ] || fail $command_line "needs IN.wav and OUT.wav (see --help)"
input=${positionals[0]}
output=${positionals[1]}
# Paths are the caller's, taken from where the caller stands.
if [ "$output" != - ] && { { [ -e "$input" ] && [ "$input" -ef "$output" ]; } ||
    [ "$(readlink -m -- "$input")" = "$(readlink -m -- "$output")" ]; }; then
  fail $command_line "the output $output is the input file; give another output path"
fi
[ "$tone" = 1 ] || [ -e "$input" ] || fail $work_failed "cannot read $input: there is no such file"
# A device or pipe is written, not replaced; anything else is a file reached through any links,
# refused here, before the build and the render, when it cannot be written.
stream=0
if [ "$output" = - ]; then
  stream=1
elif [ -e "$output" ] && [ ! -f "$output" ]; then
  [ -d "$output" ] && fail $work_failed "cannot write $output: it is a folder"
  stream=1
else
  target=$(readlink -m -- "$output")
  folder=$(dirname -- "$target")
  # The folder as the user named it, unless a link leads elsewhere.
  shown_folder=$(dirname -- "$output")
  [ "$(readlink -m -- "$shown_folder")" = "$folder" ] || shown_folder=$folder
  [ -e "$folder" ] || fail $work_failed "cannot write $output: the folder $shown_folder does not exist"
  [ -d "$folder" ] || fail $work_failed "cannot write $output: $shown_folder is not a folder"
  [ -w "$folder" ] || fail $work_failed "cannot write $output: the folder $shown_folder is not writable (Permission denied)"
  [ ! -e "$target" ] || [ -w "$target" ] || fail $work_failed "cannot write $output: the file is not writable (Permission denied)"
fi

build=$(realpath -m "${DXRENDER_BUILD:-$root/build/win32}")
preset=win32
[ "$(basename "$build")" = win64 ] && preset=win64
source "$root/tools/build_steps.sh"
log="$build-dxrender-build.log"
# DXRENDER_NO_BUILD=1: the build tree is up to date already (the tests run it so).
if [ "${DXRENDER_NO_BUILD:-0}" != 1 ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "dxrender.sh: configuring the $preset build in $build (log: $log)" >&2
    (cd "$root" && cmake --preset "$preset" -B "$build") >"$log" 2>&1 || { tail -n 20 "$log" >&2; exit $work_failed; }
  fi
  set +e
  cmake --build "$build" -j "${DXRENDER_JOBS:-$(nproc)}" --target sparlink Orvik_Lindrel dxrender 2>&1 |
    tee -a "$log" | show_build_progress "dxrender.sh: building the $preset adapter and plug-in" >&2
  built=${PIPESTATUS[0]}
  set -e
  [ "$built" -eq 0 ] || { echo "dxrender.sh: the build failed (log: $log)" >&2; tail -n 30 "$log" >&2; exit $work_failed; }
fi

# The prefix is made for the build's architecture: a 64-bit adapter registers with the 64-bit regsvr32.
arch=$(bash "$root/cmake/wine-run.sh" --arch-of "$build/adapter/sparlink.dll")
export WINEPREFIX="$build/dxrender-prefix" WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine runs only in a prefix of the user's own.
[ ! -e "$WINEPREFIX" ] || [ -O "$WINEPREFIX" ] ||
  fail $work_failed "the Wine prefix $WINEPREFIX belongs to another user; run dxrender as that user or set DXRENDER_BUILD to a build of your own"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "dxrender.sh: setting up a Wine prefix in $WINEPREFIX (once; a minute or two)" >&2
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
folder="$WINEPREFIX/drive_c/sparlink"
mkdir -p "$folder"
changed=0
# The plug-in as last built: the copy beside the built adapter is refreshed only when the adapter
# itself is linked again.
plugin="$build/plugin/shell/Orvik_Lindrel.dll"
for file in "$build/adapter/sparlink.dll" "$plugin"; do
  [ -f "$file" ] || fail $work_failed "$file was not built"
  if ! cmp -s "$file" "$folder/$(basename "$file")"; then
    cp "$file" "$folder/"
    changed=1
  fi
done
if [ "$changed" = 1 ] || [ ! -f "$folder/registered" ]; then
  echo "dxrender.sh: registering the adapter in the Wine prefix" >&2
  wine regsvr32 /s 'C:\sparlink\sparlink.dll' >/dev/null 2>&1 || fail $work_failed "regsvr32 sparlink.dll failed"
  touch "$folder/registered"
fi

# The render goes into a file beside OUT's target (or, for a stream, into the scratch folder)
# and replaces it only when whole. Ctrl-C or SIGTERM stop Wine and remove what is unfinished.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dxrender-XXXXXX")
partial=""
renderer=""
cleanup() {
  [ -z "$partial" ] || rm -f -- "$partial"
  rm -rf -- "$scratch"
}
interrupted() {
  trap - INT TERM
  [ -z "$renderer" ] || { kill -TERM "$renderer" 2>/dev/null || true; wait "$renderer" 2>/dev/null || true; }
  cleanup
  echo "dxrender.sh: interrupted; the unfinished output was removed" >&2
  exit "$1"
}
trap cleanup EXIT
trap 'interrupted 130' INT
trap 'interrupted 143' TERM
if [ "$stream" = 1 ]; then
  partial="$scratch/output.wav"
else
  partial=$(mktemp "$(dirname "$target")/.$(basename "$target").partial-XXXXXX" 2>/dev/null) ||
    fail $work_failed "cannot write $output: cannot create a file in $(dirname -- "$target")"
fi

progress=()
[ -t 2 ] && progress=(--progress)
shown=$output
[ "$output" = - ] && shown="standard output"
# With the audio going to a stream, what the renderer says goes to standard error.
report=1
[ "$stream" = 1 ] && report=2
wine "$build/tools/dxrender/dxrender.exe" "${options[@]}" "${progress[@]}" --scratch "$(winepath -w "$scratch")" \
  --input-name "$input" --output-name "$shown" \
  "$(winepath -w "$(realpath -m -- "$input")")" "$(winepath -w "$partial")" >&"$report" &
renderer=$!
status=0
wait "$renderer" || status=$?
renderer=""
[ "$status" = 0 ] || exit "$status"

if [ "$output" = - ]; then
  cat -- "$partial" || fail $work_failed "cannot write to standard output"
elif [ "$stream" = 1 ]; then
  cat -- "$partial" >"$output" || fail $work_failed "cannot write $output"
else
  # The replacement keeps an existing file's permissions (and its owner, where we may give it).
  if [ -e "$target" ]; then
    chmod --reference="$target" -- "$partial"
    chown --reference="$target" -- "$partial" 2>/dev/null || true
  else
    chmod "$(printf '%o' $((0666 & ~0$(umask))))" -- "$partial"
  fi
  # On the disk before it takes the old file's place, so a crash cannot leave an empty file there.
  sync -- "$partial" || fail $work_failed "cannot write $output"
  mv -f -- "$partial" "$target" || fail $work_failed "cannot write $output"
fi
partial=""
