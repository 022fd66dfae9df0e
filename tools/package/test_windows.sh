#!/usr/bin/env bash
# The Windows setup program under Wine, as a studio's script runs it: silent installs in a fresh
# 64-bit and a fresh 32-bit prefix (one of each, uninstalled between cases), checked through the
# files, the uninstall entry and both views of the registry; the installed adapters render a
# block in a 64-bit and a 32-bit program that creates the filter by its class; each installed
# plug-in passes lindrel.exe validate of its own kind; the uninstaller leaves nothing of ours.
# Also an update over an older version, installing twice, a folder named with spaces and
# non-ASCII letters, and refused command lines.
# Arguments: the source folder, the win32 and the win64 build folders.
set -uo pipefail
source_dir=$(realpath "$1")
win32=$(realpath "$2")
win64=$(realpath "$3")
work=$win64/setup-test
rm -rf "$work"
mkdir -p "$work"
cd "$source_dir" || exit 1
source tools/package/facts.sh
filter_clsid=$(adapter_clsid kFilterClsid)
page_clsid=$(adapter_clsid kPageClsid)
version=$(project_version)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for v in "$version" 0.9; do
  LINDREL_PACKAGE_OUT=$work/setup-$v LINDREL_PACKAGE_VERSION=$v LINDREL_PACKAGE_NO_BUILD=1 \
    bash tools/package.sh windows >"$work/package-$v.log" 2>&1 || { cat "$work/package-$v.log"; echo "FAIL: package.sh windows"; exit 1; }
done
# One that checks for a class the adapter does not register: each registration counts as failed.
LINDREL_PACKAGE_OUT=$work/setup-unregistered LINDREL_PACKAGE_NO_BUILD=1 \
  LINDREL_PACKAGE_CHECK_CLSID='{00000000-0000-0000-0000-000000000001}' \
  bash tools/package.sh windows >"$work/package-unregistered.log" 2>&1 || { cat "$work/package-unregistered.log"; echo "FAIL: package.sh windows"; exit 1; }
setup_unregistered=$work/setup-unregistered/Orvik_Lindrel-$version-setup.exe
setup_new=$work/setup-$version/Orvik_Lindrel-$version-setup.exe
setup_old=$work/setup-0.9/Orvik_Lindrel-0.9-setup.exe

# Non-ASCII arguments reach Wine as UTF-8.
export LC_ALL=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
use_prefix() {
  export WINEARCH=$1 WINEPREFIX=$work/prefix-$1
  wineboot -i >/dev/null 2>&1
  wineserver -w
  drive=$WINEPREFIX/drive_c
}
# The installer's exit code must be WANT. usage: run_setup WANT SETUP "COMMAND LINE"
# The line reaches the program as typed at a command prompt (Wine joins the words with blanks,
# and quotes only words that hold one), so /D=C:\Program Files\... stays unquoted as NSIS wants.
run_setup() {
  local want=$1 setup=$2 rc
  set -f
  # shellcheck disable=SC2086
  wine "$setup" $3 >/dev/null 2>&1
  rc=$?
  set +f
  [ "$rc" = "$want" ] || fail "$(basename "$setup") $3 exited $rc, wanted $want"
}
# The uninstaller copies itself away and returns at once: the prefix's processes are waited for.
run_uninstall() {
  wine "$1\\uninstall.exe" /S >/dev/null 2>&1
  wineserver -w
}
reg_value() { # KEY VALUE|"" VIEW
  local which=(/ve)
  [ -z "$2" ] || which=(/v "$2")
  wine reg query "$1" "${which[@]}" "/reg:$3" 2>/dev/null | tr -d '\r' | sed -nE 's/^ +[^ ].*REG_[A-Z_]+ +//p'
}
expect_value() { # KEY VALUE|"" VIEW WANT
  local got
  got=$(reg_value "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1 ${2:-(default)} in the $3-bit view is '$got', wanted '$4'"
}
expect_files() { local f; for f in "$@"; do [ -s "$f" ] || fail "missing: ${f#"$drive"/}"; done; }
expect_gone() { local f; for f in "$@"; do [ ! -e "$f" ] || fail "left behind: ${f#"$drive"/}"; done; }
# Nothing of ours in either view of the registry (the saved hives; the server has exited).
expect_clean_registry() {
  wineserver -w
  local hits
  hits=$(grep -ciE "Orvik Lindrel|Halvard Audio|sparlink|${filter_clsid:1:36}|${page_clsid:1:36}" "$WINEPREFIX"/*.reg | grep -v ':0$')
  [ -z "$hits" ] || fail "registry entries of ours left after uninstalling: $hits"
}
# A tone through the registered adapter of PROGRAM's kind, created by its class, on a program that
# changes it (the render is aligned, so a flat program gives back the input itself).
render_through() { # DXRENDER.EXE NAME
  if ! wine "$1" "C:\\in-$2.wav" "C:\\out-$2.wav" --tone 0.2 --program "Bass Boost" >"$work/render-$2.txt" 2>&1; then
    fail "dxrender ($2) through the installed adapter: $(cat "$work/render-$2.txt")"
  elif cmp -s <(tail -c +45 "$drive/in-$2.wav") <(tail -c +45 "$drive/out-$2.wav"); then
    fail "dxrender ($2): the audio came out unchanged"
  fi
}
validate() { # LINDREL.EXE WINDOWS-PATH NAME
  wine "$1" validate --plugin "$2" >"$work/validate-$3.txt" 2>&1 ||
    { tail -n 20 "$work/validate-$3.txt"; fail "lindrel.exe validate of the installed $3 plug-in"; }
}
# A host holding a file as a loaded DLL is held on Windows. usage: hold WINDOWS-PATH SECONDS; release
hold() {
  wine "$win64/tools/package/file_holder.exe" "$1" "$2" >"$work/hold.txt" 2>&1 &
  holder=$!
  for _ in $(seq 100); do grep -q held "$work/hold.txt" && return; sleep 0.1; done
  fail "file_holder did not hold $1: $(cat "$work/hold.txt")"
}
release() { kill "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvik Lindrel'
filter_server="HKCR\\CLSID\\$filter_clsid\\InprocServer32"
page_server="HKCR\\CLSID\\$page_clsid\\InprocServer32"

# ---- 64-bit Windows: both kinds
use_prefix win64
programs='C:\Program Files\Orvik Lindrel'
app=$drive/Program\ Files/Orvik\ Lindrel
vst64=$drive/Program\ Files/Common\ Files/VST2
vst32=$drive/Program\ Files\ \(x86\)/Common\ Files/VST2

run_setup 2 "$setup_new" "/S /COMPONENTS=vst64,bogus"
expect_gone "$app"

run_setup 0 "$setup_old" /S
expect_value "$uninstall_key" DisplayVersion 64 0.9
# A host has the 32-bit plug-in open: the update, silent, cancels before changing anything.
changed_at=$(stat -c %Z "$vst64/Orvik_Lindrel.dll")
hold 'C:\Program Files (x86)\Common Files\VST2\Orvik_Lindrel.dll' 60
run_setup 2 "$setup_new" /S
release
[ "$(stat -c %Z "$vst64/Orvik_Lindrel.dll")" = "$changed_at" ] || fail "a file was replaced while another was in use"
expect_value "$uninstall_key" DisplayVersion 64 0.9
# The update, then the same version once more: each updates in place and registers again.
for pass in update again; do
  run_setup 0 "$setup_new" /S
  expect_files "$app/uninstall.exe" "$vst64/Orvik_Lindrel.dll" "$vst32/Orvik_Lindrel.dll" \
    "$app"/x64/{sparlink.dll,Orvik_Lindrel.dll,sparlink.chm} "$app"/x86/{sparlink.dll,Orvik_Lindrel.dll,sparlink.chm}
  [ "$(find "$app" -type f | wc -l)" = 7 ] || fail "($pass) files in the program folder: $(find "$app" -type f)"
  expect_value "$uninstall_key" DisplayVersion 64 "$version"
  expect_value "$uninstall_key" Publisher 64 "Halvard Audio"
  expect_value "$uninstall_key" UninstallString 64 "\"$programs\\uninstall.exe\""
  [ -n "$(reg_value "$uninstall_key" EstimatedSize 64)" ] || fail "no EstimatedSize"
  expect_value "$filter_server" "" 64 "$programs\\x64\\sparlink.dll"
  expect_value "$page_server" "" 64 "$programs\\x64\\sparlink.dll"
  expect_value "$filter_server" "" 32 "$programs\\x86\\sparlink.dll"
  expect_value "$page_server" "" 32 "$programs\\x86\\sparlink.dll"
done
# Nor does the uninstaller take anything while a file is in use (it is waited for, so held briefly).
hold 'C:\Program Files\Orvik Lindrel\x64\Orvik_Lindrel.dll' 4
run_uninstall "$programs"
release
expect_files "$app/uninstall.exe" "$vst64/Orvik_Lindrel.dll" "$app/x64/sparlink.dll"
expect_value "$filter_server" "" 64 "$programs\\x64\\sparlink.dll"
render_through "$win64/tools/dxrender/dxrender.exe" 64
render_through "$win32/tools/dxrender/dxrender.exe" 32
validate "$win64/tools/lindrel/lindrel.exe" 'C:\Program Files\Common Files\VST2\Orvik_Lindrel.dll' 64-bit
validate "$win32/tools/lindrel/lindrel.exe" 'C:\Program Files (x86)\Common Files\VST2\Orvik_Lindrel.dll' 32-bit
# Presets a user saved beside the plug-ins stay.
echo preset >"$vst64/mine.fxp"
echo preset >"$app/x86/mine.fxb"
run_uninstall "$programs"
expect_gone "$app/uninstall.exe" "$app/x64" "$vst64/Orvik_Lindrel.dll" "$vst32"
expect_files "$vst64/mine.fxp" "$app/x86/mine.fxb"
expect_clean_registry
rm -rf "$vst64" "$app"

# A chosen set into folders named with spaces and non-ASCII letters.
odd='C:\Program Files\Ørvik Lîndrel Tëst'
odd_vst='C:\Plug-ins Ünïcødé\VST 64'
run_setup 0 "$setup_new" "/S /COMPONENTS=vst64,dx64,dx32 /VST64=$odd_vst /D=$odd"
odd_app=$drive/Program\ Files/Ørvik\ Lîndrel\ Tëst
expect_files "$drive/Plug-ins Ünïcødé/VST 64/Orvik_Lindrel.dll" "$odd_app"/x64/sparlink.dll "$odd_app"/x86/sparlink.dll
expect_gone "$vst32/Orvik_Lindrel.dll" "$odd_app/x64/sparlink.chm"
render_through "$win64/tools/dxrender/dxrender.exe" odd-64
# The next install, told no folder, keeps the VST 2 folder of this one.
run_setup 0 "$setup_new" "/S /COMPONENTS=vst64,dx64,dx32 /D=$odd"
expect_files "$drive/Plug-ins Ünïcødé/VST 64/Orvik_Lindrel.dll"
expect_gone "$vst64/Orvik_Lindrel.dll"
run_uninstall "$odd"
expect_gone "$odd_app" "$drive/Plug-ins Ünïcødé"
expect_clean_registry

# ---- 32-bit Windows: the 32-bit parts alone
use_prefix win32
app=$drive/Program\ Files/Orvik\ Lindrel
vst32=$drive/Program\ Files/Common\ Files/VST2
run_setup 2 "$setup_new" "/S /COMPONENTS=dx64"
expect_gone "$app"
# A registration that fails is an exit code, with the uninstaller in place to take it away.
run_setup 3 "$setup_unregistered" "/S /COMPONENTS=dx32"
expect_value "$uninstall_key" DisplayVersion 32 "$version"
run_uninstall "$programs"
expect_gone "$app"
expect_clean_registry
run_setup 0 "$setup_new" /S
expect_files "$vst32/Orvik_Lindrel.dll" "$app"/x86/{sparlink.dll,Orvik_Lindrel.dll,sparlink.chm}
expect_gone "$app/x64"
expect_value "$filter_server" "" 32 "$programs\\x86\\sparlink.dll"
expect_value "$uninstall_key" DisplayVersion 32 "$version"
render_through "$win32/tools/dxrender/dxrender.exe" 32
validate "$win32/tools/lindrel/lindrel.exe" 'C:\Program Files\Common Files\VST2\Orvik_Lindrel.dll' 32-bit
run_uninstall "$programs"
expect_gone "$app" "$vst32"
expect_clean_registry

if [ "$failures" -eq 0 ]; then
  rm -rf "$work"
  echo "setup program: all cases passed"
fi
exit $((failures > 0))
