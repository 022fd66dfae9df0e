# shellcheck shell=bash
# Sourced by package.sh and the package tests: facts the packages take from the sources, so each
# has one home. Run from the source folder.

# The product version: CMake's project version.
project_version() {
  sed -nE 's/^project\([A-Za-z]+ VERSION ([0-9.]+).*/\1/p' CMakeLists.txt
}

# The adapter's class identifier NAME (kFilterClsid, kPageClsid) in its braced registry form.
adapter_clsid() {
  local line hex
  line=$(grep -m1 "constexpr GUID $1 = " adapter/server/descriptor_list.cpp)
  hex=$(grep -oE '0x[0-9A-Fa-f]+' <<<"$line" | sed 's/^0x//' | tr a-f A-F | tr -d '\n')
  [ ${#hex} -eq 32 ] || return 1
  echo "{${hex:0:8}-${hex:8:4}-${hex:12:4}-${hex:16:4}-${hex:20:12}}"
}
