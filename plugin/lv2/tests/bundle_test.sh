#!/usr/bin/env bash
# The bundle as LV2's own tools see it: lv2_validate finds no error, lv2ls lists our plug-in alone,
# lv2info shows the port list hosts keep in their sessions (symbols must never change) and the 64
# presets by name.
#   bundle_test.sh LV2_DIR        the folder holding orvik_lindrel.lv2
set -uo pipefail
dir=$(cd "$1" && pwd) || exit 2
bundle=$dir/orvik_lindrel.lv2
export LV2_PATH=$dir
failed=0
fail() { echo "FAIL: $*"; failed=1; }

validation=$(lv2_validate "$bundle"/*.ttl 2>&1)
grep -q '^Found 0 errors' <<<"$validation" || fail "lv2_validate: $(grep -A3 '^error' <<<"$validation" | head -n 20)"

listed=$(lv2ls 2>&1)
[ "$listed" = "urn:orvik:lindrel" ] || fail "lv2ls lists: $listed"

info=$(lv2info urn:orvik:lindrel 2>&1)
expected="power reset_all left right fat range limsat output
lowcut lowcut_freq lowcut_q lowcut_type lowshlf lowshlf_freq lowshlf_q lowshlf_gain
lowmid lowmid_freq lowmid_q lowmid_gain middle middle_freq middle_q middle_gain
highmid highmid_freq highmid_q highmid_gain hghshlf hghshlf_freq hghshlf_q hghshlf_gain
highcut highcut_freq highcut_q highcut_type scale
in_l in_r out_l out_r latency peak_l peak_r"
symbols=$(sed -nE 's/^\s+Symbol:\s+(\S+)$/\1/p' <<<"$info" | tr '\n' ' ')
[ "$symbols" = "$(tr '\n' ' ' <<<"$expected")" ] || fail "ports in index order: $symbols"
grep -q 'Has latency:       yes, reported by port 41' <<<"$info" || fail "the latency port is not reported"
grep -q 'ui#X11UI' <<<"$info" || fail "no X11 UI"

# A port as lv2info shows it, on one line: its block from "Port N:" to the next port. lilv lists
# scale points and properties in no fixed order, so each fact is looked for on its own.
port() { awk -v n="$1" '$0 ~ "^\tPort "n":$" {p = 1; next} /^\tPort [0-9]+:$/ {p = 0} p' <<<"$info" | tr -s '\t\n' '  '; }
check_port() {
  local index=$1 shown
  shown=$(port "$index")
  shift
  for fact in "$@"; do
    grep -Eq -- "$fact" <<<"$shown" || fail "port $index lacks \"$fact\": $shown"
  done
}
check_port 6 'Name: LimSat ' '0 = "Thru"' '1 = "VintLim"' '7 = "SatHard"' 'lv2core#enumeration' 'lv2core#integer'
check_port 11 'Name: LowCut FltType ' '0 = "12dB/oct"' '1 = "24dB/oct"' 'lv2core#enumeration'
check_port 9 'Name: LowCut Freq Minimum: 10\.0+ Maximum: 20000\.0+ Default: 10\.0+' 'port-props#logarithmic'
check_port 0 'Name: Power ' '0 = "Off"' '1 = "On"' 'lv2core#toggled'
check_port 7 'Name: Output Minimum: -24\.0+ Maximum: 24\.0+ Default: 0\.0+'
check_port 5 'Name: Range Minimum: -150\.0+ Maximum: 150\.0+ Default: 100\.0+'
check_port 30 'Name: HghShlf Q Minimum: 0\.353553 Maximum: 1\.51'  # widened to "Plastic speaker 2"
check_port 42 'OutputPort' 'Name: Peak L '

presets=$(awk '/^\tPresets:/ {p = 1; next} p && /^\t  +/ {sub(/^\t +/, ""); print; next} {p = 0}' <<<"$info")
count=$(grep -c . <<<"$presets")
[ "$count" -eq 64 ] || fail "$count presets listed, not 64"
for name in "Default" "Telephone" "50Hz Odd & Even" "60Hz Even"; do
  grep -qxF "$name" <<<"$presets" || fail "no preset \"$name\""
done
[ "$(grep -cx init <<<"$presets")" -eq 13 ] || fail "not 13 blank programs named init"
[ "$failed" -eq 0 ] && echo "bundle: valid, 44 ports, 64 presets"
exit $failed
