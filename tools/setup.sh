#!/usr/bin/env bash
# Installs everything the builds and tests need, from Debian's packages. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  wine wine32:i386 wine64
  gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  xvfb xauth x11-utils xdotool libx11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsndfile1-dev libcairo2-dev libfftw3-dev libpng-dev libfreetype-dev
  fonts-liberation
  fp-utils-3.2.2
  clang libclang-rt-dev
  qemu-user g++-aarch64-linux-gnu libx11-dev:arm64
  lv2-dev lv2-examples lilv-utils liblilv-dev jalv sordi jackd2
  nsis help2man lintian fakeroot dpkg-dev
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  # 32-bit Wine; the 64-bit ARM plug-in's libX11.
  for arch in i386 arm64; do
    if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    fi
  done
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
echo "setup: all packages present"
