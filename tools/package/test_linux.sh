#!/usr/bin/env bash
# The Linux packages as a user meets them: tools/package.sh from the built linux tree, lintian on
# the .deb, its exact file list, the unpacked lindrel validating the unpacked plug-in (and finding
# it by itself), and the .tar.gz holding the same files.
# Arguments: the source folder and the linux build folder.
set -uo pipefail
source_dir=$1
build=$(realpath "$2")
work=$build/package-test
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

LINDREL_PACKAGE_OUT=$work/out LINDREL_PACKAGE_NO_BUILD=1 bash "$source_dir/tools/package.sh" linux >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; echo "FAIL: package.sh linux"; exit 1; }
deb=$(ls "$work"/out/orvik-lindrel_*.deb)
tarball=$(ls "$work"/out/Orvik_Lindrel-*-linux-*.tar.gz)

# lintian: no error and no warning (informational tags are fine).
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian"; }

# Every file the package holds, and nothing else; the LV2 bundle once the sources build one.
expected=(
  ./usr/bin/lindrel
  ./usr/lib/vst/Orvik_Lindrel.so
  ./usr/share/doc/orvik-lindrel/README.md.gz
  ./usr/share/doc/orvik-lindrel/changelog.gz
  ./usr/share/doc/orvik-lindrel/copyright
  ./usr/share/man/man1/lindrel.1.gz
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
listed=$(printf '%s\n' "${expected[@]}" | sort)
if [ -d "$source_dir/plugin/lv2" ]; then
  grep -q '^\./usr/lib/lv2/orvik_lindrel\.lv2/manifest\.ttl$' <<<"$files" || fail "no LV2 bundle under /usr/lib/lv2"
  files=$(grep -v '^\./usr/lib/lv2/orvik_lindrel\.lv2/[^/]*$' <<<"$files")
fi
[ "$files" = "$listed" ] || { fail "the .deb's files"; diff <(echo "$listed") <(echo "$files"); }
dpkg-deb -f "$deb" Depends | grep -q 'libsndfile1.*libx11-6\|libx11-6.*libsndfile1' || fail "Depends: $(dpkg-deb -f "$deb" Depends)"

# Unpacked, the tool validates the plug-in beside it, and takes it when none is named.
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/lindrel" validate --plugin "$work/root/usr/lib/vst/Orvik_Lindrel.so" >"$work/validate.txt" 2>&1 ||
  { tail -n 30 "$work/validate.txt"; fail "lindrel validate on the unpacked plug-in"; }
"$work/root/usr/bin/lindrel" info >"$work/info.txt" 2>&1 || fail "lindrel info from the unpacked tool"
grep -qx "plug-in *$work/root/usr/lib/vst/Orvik_Lindrel.so" "$work/info.txt" ||
  fail "the unpacked lindrel took another plug-in: $(head -n 1 "$work/info.txt")"

# The archive: the same files, under one folder, for PREFIX of the user's choice.
top=$(basename "$tarball" .tar.gz)
from_tar=$(tar -tzf "$tarball" | grep -v '/$' | sed "s|^$top/|./usr/|" | sort)
from_deb=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$from_tar" = "$from_deb" ] || { fail "the archive's files differ from the .deb's"; diff <(echo "$from_deb") <(echo "$from_tar"); }

[ "$failures" -eq 0 ] && rm -rf "$work"
exit $((failures > 0))
