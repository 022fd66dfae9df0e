#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while (not part of CI).
#   tools/fuzz.sh [SECONDS] [TARGET...]     default: 60 seconds, every target
# New inputs go to build/fuzz/corpus/TARGET, seeded from the committed corpus; crashes to
# build/fuzz/crashes/TARGET.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh || exit 1
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINDREL_FUZZ=ON \
  -DBUILD_TESTING=OFF >"$build.log" 2>&1 || { tail -n 40 "$build.log"; exit 1; }
mapfile -t entries <"$build/fuzzers.txt"
status=0
for entry in "${entries[@]}"; do
  read -r name corpus <<<"$entry"
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  echo "== $name: build"
  cmake --build "$build" --target "$name" >>"$build.log" 2>&1 || { tail -n 40 "$build.log"; exit 1; }
  mkdir -p "$build/corpus/$name" "$build/crashes/$name"
  echo "== $name: ${seconds} s"
  "$build/$name" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/crashes/$name/" \
    "$build/corpus/$name" "$corpus" 2>&1 | tail -n 12
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
exit $status
