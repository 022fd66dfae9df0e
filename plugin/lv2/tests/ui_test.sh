#!/usr/bin/env bash
# The editor as an LV2 host shows it: jalv.gtk3 (its X11 UI wrapped by suil) on the X server in
# DISPLAY, with a JACK server of its own on the dummy driver. With a preset loaded and a control
# set by the host, the window must show, pixel for pixel, what `lindrel editor --png` draws for
# that program and setting, and the Output knob dragged with the mouse must reach the plug-in: the
# output peak it reports for a click fed into it rises.
#   ui_test.sh LINUX_BUILD      (run-in-xvfb.sh gives it a private display)
set -u
build=$(cd "$1" && pwd) || exit 2
lindrel=$build/tools/lindrel/lindrel
check=$build/plugin/lv2/ui_window_check
export LV2_PATH=$build/lv2
work=$(mktemp -d "${TMPDIR:-/tmp}/lv2-ui.XXXXXX") || exit 2
pids=()
# Last started first: the clients leave before the JACK server, which then unregisters itself.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do echo "--- $log"; tail -n 15 "$log"; done
  exit 1
}
# Generous waits: a loaded two-core machine may take seconds to start a GTK program.
wait_for() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.5; done
  return 1
}

# JACK keeps at most eight servers in a machine-wide table and frees a dead server's entry only for
# a server of the same name: one name per build tree, so a run killed hard costs no entry for good.
export JACK_DEFAULT_SERVER=lindrel-ui-$(printf '%s' "$build" | cksum | cut -d' ' -f1)
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
wait_for 60 jack_lsp >/dev/null 2>&1 || fail "jackd did not start"

stdbuf -oL jalv.gtk3 --print-controls -p "urn:orvik:lindrel#program-19" -c lowmid_gain=6 urn:orvik:lindrel \
  >"$work/jalv.log" 2>&1 &
pids+=($!)
find_window() { window=$("$check" find "Orvik Lindrel"); }
wait_for 120 find_window || fail "no editor window in jalv within 60 s"

"$lindrel" editor --png "$work/expected.png" --program 19 --set "LowMid Gain=+6dB" \
  >"$work/editor.log" 2>&1 || fail "lindrel editor"
same_picture() { "$check" compare "$window" "$work/expected.png" 2>"$work/compare.log"; }
wait_for 40 same_picture || fail "the window differs from lindrel editor --png: $(cat "$work/compare.log")"
echo "   the editor in jalv, with the preset \"Telephone\" and a host control, shows what lindrel editor --png draws"

# A click at -6 dBFS into both inputs; the peak readout follows it.
jack_metro -n metro -b 240 -A 0.5 >"$work/metro.log" 2>&1 &
pids+=($!)
wait_for 40 bash -c 'jack_lsp | grep -q "^metro:"' || fail "jack_metro did not start"
for channel in in_l in_r; do jack_connect "$(jack_lsp | grep '^metro:' | head -n 1)" "Orvik Lindrel:$channel"; done
last_peak() { sed -nE 's/^peak_l = (-?[0-9.]+)$/\1/p' "$work/jalv.log" | tail -n 1; }
hearing() { awk -v p="$(last_peak)" 'BEGIN { exit !(p != "" && p > -60) }'; }
wait_for 40 hearing || fail "no peak reported for the click"
before=$(last_peak)

# Real input: press on the Output knob and drag it up 80 pixels.
xdotool mousemove --window "$window" 581 387 mousedown 1
for _ in $(seq 16); do xdotool mousemove_relative 0 -5; sleep 0.05; done
xdotool mouseup 1
louder() { awk -v p="$(last_peak)" -v b="$before" 'BEGIN { exit !(p > b + 1) }'; }
wait_for 40 louder || fail "the dragged Output knob did not reach the plug-in (peak $before dB, now $(last_peak) dB)"
echo "   the Output knob dragged in the editor raised the plug-in's output peak from $before to $(last_peak) dB"
