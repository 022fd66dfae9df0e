#!/usr/bin/env bash
# Sets up the machine (first run), builds natively and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
source tools/build_steps.sh
echo "== building (about two minutes the first time)"
build_preset linux "$(nproc)" build/linux-build.log || { echo "== build failed"; exit 1; }
# The host tool runs our built plug-in on a generated signal and writes audio and plots under out/.
build/linux/tools/lindrel/lindrel demo "$@"
# The DirectX adapter renders a test signal through Wine's filter graph, the equaliser inside, on
# a program whose effect one hears: "Bass Boost" lifts the lows, +6 dB at 100 Hz.
mkdir -p out
echo "== the DirectX adapter under Wine: out/dxrender-output.wav is out/dxrender-input.wav through program \"Bass Boost\""
bash tools/dxrender.sh out/dxrender-input.wav out/dxrender-output.wav --tone 4 --program "Bass Boost"
