#!/usr/bin/env bash
# Times our equaliser against three free equalisers packaged by Debian, one pair per process,
# with `lindrel bench` (block 512, 44100 Hz, noise), and ends with our time over LSP's with FAT off
# and on (medians of the rounds). Not part of CI.
#   bash bench/peers/run.sh [--seconds S]     (LINDREL=path/to/lindrel, PLUGIN=path/to/our .so)
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=20
if [ "${1:-}" = "--seconds" ]; then seconds=${2:?}; fi

packages=(lsp-plugins-vst zam-plugins iem-plugin-suite-vst)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

lindrel=${LINDREL:-build/linux/tools/lindrel/lindrel}
if [ ! -x "$lindrel" ]; then
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target lindrel >/dev/null
fi
ours=${PLUGIN:-build/linux/plugin/shell/Orvik_Lindrel.so}

lsp=/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so
zam=/usr/lib/vst/ZamEQ2-vst.so
iem=/usr/lib/x86_64-linux-gnu/iem-plugin-suite/vst/libMultiEQ.so

# Ours: all seven bands on, both cuts at 24 dB/oct, the five gain bands at +3 dB
# (gain = 24 (2v - 1)^2 dB, so v = 0.6768). FAT (index 4) is on in every factory program.
ours_set=(--set 8=1 --set 11=1 --set 12=1 --set 15=0.6768 --set 16=1 --set 19=0.6768 --set 20=1 --set 23=0.6768
          --set 24=1 --set 27=0.6768 --set 28=1 --set 31=0.6768 --set 32=1 --set 35=1)

# LSP, 16 bands: band k has its type at 13 + 9k (0.15 = "Bell"), gain at 19 + 9k (-36 + 72 v dB,
# so 0.5417 = +3 dB) and Q at 20 + 9k (100 v, so 0.01 = 1.0). Eight bands on.
lsp_set=()
for k in 0 1 2 3 4 5 6 7; do
  lsp_set+=(--vs-set $((13 + 9 * k))=0.15 --vs-set $((19 + 9 * k))=0.5417 --vs-set $((20 + 9 * k))=0.01)
done

# ZamEQ2 is mono: two instances, one per channel. Its four bands' gains (-50 to +20 dB) at
# +2.5 dB: peaks 1 and 2 (0, 3), low shelf (6), high shelf (8).
zam_set=(--vs-set 0=0.75 --vs-set 3=0.75 --vs-set 6=0.75 --vs-set 8=0.75 --vs-mono)

# IEM MultiEQ: two input channels (index 0 at 0.03), its six bands (all enabled by default),
# gains (-60 to +15 dB) at +3 dB where the band has a gain.
iem_set=(--vs-set 0=0.03 --vs-set 10=0.84 --vs-set 15=0.84 --vs-set 20=0.84 --vs-set 25=0.84 --vs-set 30=0.84)

have_ours=1
if [ ! -f "$ours" ]; then
  have_ours=0
  echo "our plug-in is not built ($ours): timing the peers alone"
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# run_pair KEY LABEL PEER ARGS...: each of our runs is kept as $results/KEY-fat0 and KEY-fat1.
run_pair() {
  local key=$1 label=$2 peer=$3; shift 3
  echo
  echo "== $label"
  if [ "$have_ours" -eq 1 ]; then
    for fat in 1 0; do
      echo "-- ours with FAT (2x oversampling) $([ $fat -eq 1 ] && echo on || echo off)"
      "$lindrel" bench --plugin "$ours" "${ours_set[@]}" --set 4=$fat --vs "$peer" "$@" --seconds "$seconds" |
        tee "$results/$key-fat$fat"
    done
  else
    # Without --vs the peer's own settings go to the main instance.
    local own=()
    for argument in "$@"; do
      case $argument in
        --vs-set) own+=(--set) ;;
        --vs-mono) own+=(--mono) ;;
        *) own+=("$argument") ;;
      esac
    done
    "$lindrel" bench --plugin "$peer" "${own[@]}" --seconds "$seconds"
  fi
}

run_pair lsp "LSP Parametric Equalizer x16 Stereo, 8 bell bands" "$lsp" "${lsp_set[@]}"
run_pair zam "ZamEQ2, 4 bands, two mono instances" "$zam" "${zam_set[@]}"
run_pair iem "IEM MultiEQ, 2 channels, 6 bands" "$iem" "${iem_set[@]}"

# `lindrel bench` prints "ratio B/A: MEDIAN (BEST)" with B the peer: ours over LSP is its inverse.
if [ "$have_ours" -eq 1 ]; then
  echo
  for fat in 0 1; do
    ratio=$(sed -n 's/^ratio B\/A: \([0-9.]*\) .*/\1/p' "$results/lsp-fat$fat")
    awk -v r="$ratio" -v fat="$([ $fat -eq 1 ] && echo on || echo off)" -v most="$([ $fat -eq 1 ] && echo 1.0 || echo 0.5)" \
      'BEGIN { printf "ours / LSP x16 stereo with eight bells, FAT %s: %.2f (at most %s wanted)\n", fat, 1 / r, most }'
  done
fi
