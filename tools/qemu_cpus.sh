#!/usr/bin/env bash
# The engine's choice of arithmetic on real processor models, emulated by qemu-user (which emulates
# CPUID and XGETBV, and refuses the instructions a model lacks): Nehalem (SSE4.2, no AVX), SandyBridge
# (AVX, no FMA) and Haswell (AVX2 and FMA). Under each, the path the plug-in says it takes (lindrel
# info), the engine's exactness tests, then a short render through the Linux plug-in compared with the
# native one: Haswell bit for bit, the two without FMA within two float steps a sample, the bound
# between the builds (their own arithmetic is within 1e-9 of the signal, which the bound test holds in
# double; rounding to float then moves an output by a step now and then). First checks that the
# Nehalem model really refuses an AVX instruction.
#   qemu_cpus.sh LINUX_BUILD        prints "qemu: N passed, N failed" last
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: qemu_cpus.sh LINUX_BUILD}
tests=$build/plugin/engine/engine_tests
render=$build/plugin/shell/cross_build_render
plugin=$build/plugin/shell/Orvik_Lindrel.so
out=$PWD/$build/qemu_cpus
mkdir -p "$out"
passed=0; failed=0
step() {  # NAME COMMAND...
  local name=$1; shift
  if "$@" >"$out/$name.log" 2>&1; then
    passed=$((passed + 1)); echo "   $name: passed"
  else
    failed=$((failed + 1)); echo "   $name: FAILED"; tail -n 20 "$out/$name.log"
  fi
}
qemu() { qemu-x86_64 -cpu "$@" 2>&1 | grep -v "TCG doesn't support requested feature"; return "${PIPESTATUS[0]}"; }

# A tiny AVX program: it must die of an illegal instruction under Nehalem and run under SandyBridge.
printf '%s\n' '#include <immintrin.h>' \
  'int main(int argc, char** argv) { (void)argv; __m256d v = _mm256_set1_pd(argc); v = _mm256_add_pd(v, v);' \
  '  return _mm256_cvtsd_f64(v) == 2.0 ? 0 : 1; }' >"$out/avx.c"
gcc -O1 -mavx "$out/avx.c" -o "$out/avx" || exit 1
refuses() { ! qemu Nehalem "$out/avx"; }
step nehalem-refuses-avx refuses
step sandybridge-runs-avx qemu SandyBridge "$out/avx"

# The kernels against the definition, each path against the others, and the dispatch itself.
filter='Chain.*:Oversampler.*:Equaliser.VectorPath*:Engine/WideVectors.MatchTwoLanesBitForBit*'
export CROSS_BUILD_FRAMES=4096
"$render" render "$plugin" "$out/native.raw" || exit 1
lindrel=$build/tools/lindrel/lindrel
declare -A path=([Nehalem]=sse2 [SandyBridge]=sse2 [Haswell]=avx2)
for model in Nehalem SandyBridge Haswell; do
  # The path the plug-in says it takes on this model.
  takes() { qemu "$model" "$lindrel" info --plugin "$plugin" | grep -q "^arithmetic   ${path[$model]} on this processor"; }
  step "$model-takes-${path[$model]}" takes
  step "$model-exactness" qemu "$model" "$tests" --gtest_filter="$filter"
  bound=2
  [ "$model" = Haswell ] && bound=0
  render_and_compare() {
    qemu "$model" "$render" render "$plugin" "$out/$model.raw" && "$render" compare "$bound" "$out/native.raw" "$out/$model.raw"
  }
  step "$model-render" render_and_compare
done
echo "qemu: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
