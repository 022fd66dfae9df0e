#!/usr/bin/env bash
# The same input through the plug-in file of each build: the Linux .so, the 32-bit DLL under 32-bit
# Wine, the 64-bit DLL under 64-bit Wine and the 64-bit ARM .so under qemu-aarch64, and through the
# LV2 bundle of each Linux build that has one (by lv2_render, the ARM one under qemu-aarch64 too).
# Passes when every output equals the Linux one or differs from it by at most two float steps per
# sample.
#   compare_builds.sh LINUX_BUILD OTHER_BUILD...     e.g. build/linux build/win32 build/win64 build/linux-arm64
# The outputs stay in LINUX_BUILD/cross_build_audio/ for a closer look.
#
# Why not zero: the audio arithmetic is the same IEEE double arithmetic in every build (the same
# fused multiply-adds, by instruction or by the exact emulation; the ARM .so, with glibc's pow too,
# gives the x86 .so's bits), but the DLLs take pow, sin and cos
# from mingw-w64's own maths library, linked in statically, and the .so from glibc. Neither pow is
# correctly rounded for every argument: in the knob laws and the filter design a few results differ
# by one unit in the last place of a double (the LowMid frequency at mid travel is 250 Hz exactly in
# the DLLs and 250 Hz plus one step in the .so), which now and then moves a float output sample by a
# rounding step (by two for a few samples of the all-bands setting). A build's LV2 bundle gives its
# .so's bits: the same effect rules on the same engine.
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: compare_builds.sh LINUX_BUILD WINDOWS_BUILD..." >&2
  exit 2
fi
bound=2
linux=$1; shift
render=$linux/plugin/shell/cross_build_render
out=$PWD/$linux/cross_build_audio
mkdir -p "$out"
rm -f "$out"/*.raw
if [ ! -x "$render" ]; then
  echo "compare_builds: $render is not built" >&2
  exit 2
fi
"$render" render "$linux/plugin/shell/Orvik_Lindrel.so" "$out/$(basename "$linux").raw" || exit 2
outputs=("$out/$(basename "$linux").raw")
# render_lv2 BUILD [EMULATOR...]: BUILD's LV2 bundle, when it has one, into BUILD-lv2.raw. They
# come after the plug-in files' outputs, which are compared with each other as before.
lv2_outputs=()
render_lv2() {
  local build=$1 binary=$1/lv2/orvik_lindrel.lv2/orvik_lindrel.so
  shift
  [ -f "$binary" ] || return 0
  if [ ! -x "$build/plugin/lv2/lv2_render" ]; then
    echo "compare_builds: $build has no lv2_render" >&2
    return 2
  fi
  "$@" "$build/plugin/lv2/lv2_render" "$binary" "$out/$(basename "$build")-lv2.raw" || return 2
  lv2_outputs+=("$out/$(basename "$build")-lv2.raw")
}
render_lv2 "$linux" || exit 2
for build in "$@"; do
  dir=$build/plugin/shell
  if [ -f "$dir/Orvik_Lindrel.so" ]; then
    # The ARM build: its own C and C++ libraries come from the cross toolchain's folder.
    if [ ! -x "$dir/cross_build_render" ]; then
      echo "compare_builds: $dir has no cross_build_render" >&2
      exit 2
    fi
    qemu-aarch64 -L /usr/aarch64-linux-gnu "$dir/cross_build_render" render "$dir/Orvik_Lindrel.so" \
      "$out/$(basename "$build").raw" || exit 2
    outputs+=("$out/$(basename "$build").raw")
    render_lv2 "$build" qemu-aarch64 -L /usr/aarch64-linux-gnu || exit 2
  else
    if [ ! -f "$dir/cross_build_render.exe" ] || [ ! -f "$dir/Orvik_Lindrel.dll" ]; then
      echo "compare_builds: $dir has no cross_build_render.exe or Orvik_Lindrel.dll" >&2
      exit 2
    fi
    # From the DLL's own folder, where LoadLibrary looks first; each build tree has its own prefix.
    (cd "$dir" && bash "$OLDPWD/cmake/wine-run.sh" ./cross_build_render.exe render Orvik_Lindrel.dll \
      "$out/$(basename "$build").raw") || exit 2
    outputs+=("$out/$(basename "$build").raw")
  fi
done
outputs+=("${lv2_outputs[@]}")
cd "$out" || exit 2
outputs=("${outputs[@]##*/}")
"$OLDPWD/$render" compare "$bound" "${outputs[@]}"
status=$?
# The other builds against each other as well.
if [ $status -ne 2 ] && [ ${#outputs[@]} -gt 2 ]; then
  "$OLDPWD/$render" compare "$bound" "${outputs[@]:1}" || status=$(( $? > status ? $? : status ))
fi
exit $status
