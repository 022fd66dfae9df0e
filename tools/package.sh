#!/usr/bin/env bash
# Builds the release packages into build/packages/ (LINDREL_PACKAGE_OUT names another folder):
#   bash tools/package.sh [linux] [windows]    (both when neither is named)
#   linux:   orvik-lindrel_VERSION_ARCH.deb and Orvik_Lindrel-VERSION-linux-ARCH.tar.gz, from
#            `cmake --install` of the linux build with prefix /usr
#   windows: Orvik_Lindrel-VERSION-setup.exe (NSIS), from `cmake --install` of the win32 and win64 builds
# Presets not yet configured are configured first; the targets the packages hold are built.
# LINDREL_PACKAGE_VERSION overrides the version (the tests make an older installer with it);
# LINDREL_PACKAGE_NO_BUILD=1 takes the build trees as they are; LINDREL_PACKAGE_CHECK_CLSID makes
# the setup program check another class after registering (a test's way to meet a failed registration).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source tools/package/facts.sh

want_linux=0; want_windows=0
for arg in "$@"; do
  case "$arg" in
    linux) want_linux=1 ;;
    windows) want_windows=1 ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "package.sh: unknown argument $arg (linux, windows)" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { want_linux=1; want_windows=1; }

version=${LINDREL_PACKAGE_VERSION:-$(project_version)}
out=$(realpath -m "${LINDREL_PACKAGE_OUT:-build/packages}")
work="$out/work"
mkdir -p "$out"
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
package=orvik-lindrel
maintainer="Halvard Audio <support@halvard-audio.example>"

# Builds a preset's packaged targets and installs them, stripped, into a staging root.
# usage: stage PRESET PREFIX ROOT TARGET...
stage() {
  local preset=$1 prefix=$2 root_dir=$3
  shift 3
  if [ "${LINDREL_PACKAGE_NO_BUILD:-0}" != 1 ]; then
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" -DLINDREL_WERROR=ON >/dev/null
    # Only the targets this tree has (the LV2 bundle's come with the sources that build it).
    local known targets=() target
    known=$(cmake --build "build/$preset" --target help | sed -nE 's/^([A-Za-z0-9_.-]+): .*/\1/p')
    for target in "$@"; do grep -qx "$target" <<<"$known" && targets+=("$target"); done
    cmake --build "build/$preset" -j "${LINDREL_PACKAGE_JOBS:-6}" --target "${targets[@]}" >/dev/null
  fi
  DESTDIR="$root_dir" cmake --install "build/$preset" --prefix "$prefix" >/dev/null
  # Debug information stays with the build; users get the stripped files.
  find "$root_dir" -name '*.debug' -delete
}

build_linux() {
  local arch tree=$work/deb doc
  arch=$(dpkg --print-architecture)
  stage linux /usr "$tree" Orvik_Lindrel lindrel orvik_lindrel_lv2 orvik_lindrel_lv2_ui
  doc=$tree/usr/share/doc/$package
  mkdir -p "$doc" "$tree/usr/share/man/man1"
  help2man --no-info --no-discard-stderr --name "offline host and test tool of the Orvik Lindrel equaliser" \
    --version-string "$version" "$tree/usr/bin/lindrel" | gzip -9n >"$tree/usr/share/man/man1/lindrel.1.gz"
  gzip -9n <README.md >"$doc/README.md.gz"
  cp tools/package/copyright "$doc/copyright"
  sed "s/@VERSION@/$version/; s/@MAINTAINER@/$maintainer/; s/@DATE@/$(date -R -d @"$(git log -1 --format=%ct 2>/dev/null || date +%s)")/" \
    tools/package/changelog | gzip -9n >"$doc/changelog.gz"
  find "$tree" -type d -exec chmod 0755 {} +
  find "$tree" -type f -exec chmod 0644 {} +
  chmod 0755 "$tree/usr/bin/lindrel"

  # The same files for other distributions: PREFIX/bin, PREFIX/lib/vst, PREFIX/lib/lv2, PREFIX/share.
  local tarname
  tarname=Orvik_Lindrel-$version-linux-$(uname -m)
  mkdir -p "$work/tar"
  cp -a "$tree/usr" "$work/tar/$tarname"
  tar --sort=name --owner=0 --group=0 --numeric-owner -C "$work/tar" -czf "$out/$tarname.tar.gz" "$tarname"

  # Dependencies as the linked libraries need them.
  local elves depends
  mapfile -t elves < <(find "$tree" -type f \( -name '*.so' -o -path '*/bin/*' \) | sort)
  mkdir -p "$work/shlibs/debian"
  printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$work/shlibs/debian/control"
  depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "${elves[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
  mkdir -p "$tree/DEBIAN"
  (cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
  chmod 0644 "$tree/DEBIAN/md5sums"
  cat >"$tree/DEBIAN/control" <<EOF
Package: $package
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$tree" | cut -f1)
Depends: $depends
Section: sound
Priority: optional
Description: stereo seven-band parametric equaliser (VST 2 plug-in)
 Orvik Lindrel is a stereo seven-band parametric equaliser (low cut, low
 shelf, three peaking bands, high shelf, high cut) with optional 2x
 oversampling, an output gain, an eight-mode limiter and saturation stage,
 peak meters and 64 programs.
 .
 This package holds the VST 2 plug-in for Linux hosts, in /usr/lib/vst,
 and lindrel, an offline host that equalises audio files, plots responses,
 writes preset files and validates VST 2 plug-ins.
EOF
  dpkg-deb --root-owner-group -Zxz --build "$tree" "$out/${package}_${version}_$arch.deb" >/dev/null
  echo "package.sh: $out/${package}_${version}_$arch.deb"
  echo "package.sh: $out/$tarname.tar.gz"
}

build_windows() {
  local quad
  stage win32 / "$work/win32" Orvik_Lindrel sparlink sparlink_help
  stage win64 / "$work/win64" Orvik_Lindrel sparlink sparlink_help
  # The file version wants four numbers.
  quad=$version
  while [ "$(tr -cd . <<<"$quad" | wc -c)" -lt 3 ]; do quad=$quad.0; done
  makensis -V2 -NOCD -DVERSION="$version" -DVERSION_QUAD="$quad" \
    -DSTAGE32="$work/win32" -DSTAGE64="$work/win64" -DFILTER_CLSID="${LINDREL_PACKAGE_CHECK_CLSID:-$(adapter_clsid kFilterClsid)}" \
    -DOUTFILE="$out/Orvik_Lindrel-$version-setup.exe" tools/package/orvik_lindrel.nsi
  echo "package.sh: $out/Orvik_Lindrel-$version-setup.exe"
}

[ "$want_linux" = 0 ] || build_linux
[ "$want_windows" = 0 ] || build_windows
