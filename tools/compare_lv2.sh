#!/usr/bin/env bash
# The same input through the LV2 bundle, rendered by lv2apply (lilv's tool), and through the VST 2
# Orvik_Lindrel.so, rendered by lindrel process, at 44100 and 96000 Hz for several programs and
# settings: every sample must be equal, bit for bit.
#   compare_lv2.sh LINUX_BUILD        e.g. build/linux
# lv2apply runs the plug-in one frame at a time, so lindrel runs with --block 1. lindrel drops the
# latency and feeds silence after the file for it; lv2apply does neither, so its input carries enough
# silence after the signal and its output is read from the latency on.
# lv2apply takes controls in the port's own units (Hz, dB, %); a program is given as its port values,
# as the bundle's preset of that program holds them. The files stay in LINUX_BUILD/lv2_audio/.
set -uo pipefail
if [ $# -ne 1 ]; then
  echo "usage: compare_lv2.sh LINUX_BUILD" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
lindrel=$build/tools/lindrel/lindrel
check=$build/plugin/lv2/render_check
generator=$build/plugin/lv2/lv2_ttl_generator
for tool in "$lindrel" "$check" "$generator" "$build/lv2/orvik_lindrel.lv2/orvik_lindrel.so"; do
  if [ ! -e "$tool" ]; then
    echo "compare_lv2: $tool is not built" >&2
    exit 2
  fi
done
export LV2_PATH=$build/lv2
out=$build/lv2_audio
mkdir -p "$out"
rm -f "$out"/*.wav

# program | lindrel options | the same settings as lv2apply controls (NaN is ignored, as the VST build ignores it)
cases=(
  "1||"
  "4||"
  "19||"
  "23||"
  "45||"
  "28|--set 'Middle Gain=+6dB' --set 'HighMid Freq=2.5kHz' --set LimSat=SatHard|-c middle_gain 6 -c highmid_freq 2500 -c limsat 7"
  "1|--set FAT=off --set Left=off --set Output=-3dB --set Range=-50%|-c fat 0 -c left 0 -c output -3 -c range -50"
  "10|--set 'LowMid Freq=16kHz' --set LowMid=on|-c lowmid_freq 99999 -c lowmid 1 -c output nan"
)
tail=2048  # more than any latency
failed=0
for rate in 44100 96000; do
  "$check" input "$out/in-$rate.wav" "$rate" 0 0 || exit 2
  "$check" input "$out/in-lv2-$rate.wav" "$rate" 0 "$tail" || exit 2
  for entry in "${cases[@]}"; do
    IFS='|' read -r program vst_options lv2_options <<<"$entry"
    name="p$program-$rate-$(printf '%s' "$vst_options" | cksum | cut -c1-6)"
    report=$(eval "\"$lindrel\" process \"$out/in-$rate.wav\" \"$out/$name-vst.wav\" --block 1 --program $program $vst_options") ||
      { echo "compare_lv2: lindrel process failed for program $program $vst_options" >&2; exit 2; }
    latency=$(sed -nE 's/.*latency ([0-9]+) frames compensated.*/\1/p' <<<"$report")
    controls=$("$generator" controls "$program" | awk '{printf "-c %s %s ", $1, $2}')
    # shellcheck disable=SC2086
    if ! lv2apply -i "$out/in-lv2-$rate.wav" -o "$out/$name-lv2.wav" $controls $lv2_options urn:orvik:lindrel; then
      echo "compare_lv2: lv2apply failed for program $program $lv2_options" >&2
      exit 2
    fi
    same=0
    "$check" compare "$out/$name-vst.wav" "$out/$name-lv2.wav" "$latency" 2>"$out/$name.log" && same=1
    if [ "$same" -eq 1 ]; then
      echo "   same: program $program $vst_options at $rate Hz (latency $latency)"
    else
      echo "   DIFFERENT: program $program $vst_options at $rate Hz: $(cat "$out/$name.log")"
      failed=1
    fi
  done
done
exit $failed
