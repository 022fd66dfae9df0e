#!/usr/bin/env bash
# Sets up the machine (first run), builds natively and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" >/dev/null
if [ -x build/linux/tools/lindrel/lindrel ]; then
  exec build/linux/tools/lindrel/lindrel demo "$@"
fi
exec build/linux/plugin/engine/engine_demo "$@"
