#!/usr/bin/env bash
# Sets up the machine (first run), then builds and runs every test of every configuration.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh || exit 1
source tools/build_steps.sh
# Line tables only (-g1): a failure still shows file and line, and the builds compile a quarter faster.
release_args=(-DLINDREL_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
sanitizer_args=(-DLINDREL_WERROR=ON)

jobs=$(nproc)
passed=0; failed=0; status=0
# Adds the passed and failed counts of a ctest log to the totals.
count_results() {
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -n 1)
  total=$(sed -nE 's/.* failed out of ([0-9]+).*/\1/p' <<<"$line")
  bad=$(sed -nE 's/.*passed, ([0-9]+) tests failed.*/\1/p' <<<"$line")
  passed=$((passed + ${total:-0} - ${bad:-0})); failed=$((failed + ${bad:-0}))
}
build_configure_args=("${release_args[@]}")
for preset in linux win32 win64; do
  echo "== $preset: configure and build"
  mkdir -p build
  if ! build_preset "$preset" "$jobs" "build/$preset-build.log"; then
    echo "== $preset: build failed"
    status=1; failed=$((failed + 1)); continue
  fi
  echo "== $preset: test"
  # A test that fails is run once more before it counts: the real-window tests drive Wine through
  # the X server, and on a loaded machine an input event is now and then lost.
  ctest --preset "$preset" -j "$jobs" --repeat until-pass:2 2>&1 | tee "build/$preset-test.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_results "build/$preset-test.log"
done
# The engine, shell and editor tests again under the sanitizers; only the targets those runs need.
sanitized_targets=(engine_tests shell_unit_test shell_plugin_test Orvik_Lindrel editor_controls_tests editor_window_tests
  lv2_effect_tests)
sanitized_tests='^(engine_tests|shell_unit_test|shell_plugin_test|editor_controls_tests|editor_window_tests|lv2_effect_tests)$'
build_configure_args=("${sanitizer_args[@]}")
for preset in linux-asan linux-tsan; do
  echo "== $preset: configure and build"
  if ! build_preset "$preset" "$jobs" "build/$preset-build.log" --target "${sanitized_targets[@]}"; then
    echo "== $preset: build failed"
    status=1; failed=$((failed + 1)); continue
  fi
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs" -R "$sanitized_tests" 2>&1 | tee "build/$preset-test.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_results "build/$preset-test.log"
done
# 64-bit ARM Linux: the plug-in file and the LV2 bundle, the engine's arithmetic tests and the LV2
# effect's tests under qemu-aarch64, and the renders that compare_builds.sh checks against the other
# builds; only the targets those need.
arm_targets=(engine_tests Orvik_Lindrel cross_build_render orvik_lindrel_lv2_bundle lv2_effect_tests lv2_render)
build_configure_args=("${release_args[@]}")
echo "== linux-arm64: configure and build"
if build_preset linux-arm64 "$jobs" build/linux-arm64-build.log --target "${arm_targets[@]}"; then
  arm_build=build/linux-arm64
  echo "== linux-arm64: test (under qemu-aarch64)"
  ctest --preset linux-arm64 -j "$jobs" -R '^(engine_tests|shell_binary_check|shell_arm_fused_check|lv2_effect_tests|lv2_(ui_)?binary_check|lv2_arm_fused_check)$' 2>&1 |
    tee build/linux-arm64-test.log
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  count_results build/linux-arm64-test.log
  # The ARM bundle's description, written by its generator under qemu-aarch64, is the x86 bundle's.
  echo "== linux-arm64: the LV2 bundle's description is the linux build's"
  if diff -r --exclude='*.so' build/linux/lv2/orvik_lindrel.lv2 build/linux-arm64/lv2/orvik_lindrel.lv2; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); status=1
  fi
else
  echo "== linux-arm64: build failed"
  arm_build=
  status=1; failed=$((failed + 1))
fi
# The Linux tool hands each Windows plug-in to the lindrel.exe of its build under Wine, as a user runs it.
for preset in win32 win64; do
  dll=build/$preset/plugin/shell/Orvik_Lindrel.dll
  if [ -x build/linux/tools/lindrel/lindrel ] && [ -f "$dll" ]; then
    echo "== lindrel validate --plugin $dll (through Wine)"
    if WINEPREFIX="$PWD/build/$preset/wineprefix" WINEARCH=$preset \
        build/linux/tools/lindrel/lindrel validate --plugin "$dll" --only texts; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1)); status=1
    fi
  fi
done
# The setup program from both Windows builds, installed and removed under Wine (about 90 s here).
if [ -f build/win32/tools/dxrender/dxrender.exe ] && [ -f build/win64/tools/package/file_holder.exe ]; then
  echo "== the Windows setup program under Wine"
  if bash tools/package/test_windows.sh . build/win32 build/win64; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); status=1
  fi
fi
echo "== the engine on emulated processors: Nehalem, SandyBridge, Haswell"
if [ -x build/linux/plugin/engine/engine_tests ] && [ -x build/linux/plugin/shell/cross_build_render ]; then
  bash tools/qemu_cpus.sh build/linux | tee build/qemu-cpus.log
  line=$(grep -E '^qemu: [0-9]+ passed, [0-9]+ failed' build/qemu-cpus.log | tail -n 1)
  good=$(sed -nE 's/^qemu: ([0-9]+) passed.*/\1/p' <<<"$line")
  bad=$(sed -nE 's/.* ([0-9]+) failed$/\1/p' <<<"$line")
  passed=$((passed + ${good:-0})); failed=$((failed + ${bad:-1})); [ "${bad:-1}" -eq 0 ] || status=1
else
  failed=$((failed + 1)); status=1
fi
echo "== the same audio from every build"
if bash tools/compare_builds.sh build/linux build/win32 build/win64 ${arm_build:+"$arm_build"}; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); status=1
fi
echo "tests: $passed passed, $failed failed"
exit $status
