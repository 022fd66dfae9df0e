#!/usr/bin/env bash
# lindrel editor and lindrel edit end to end on the built plug-in:
#   editor_commands_test.sh LINDREL PLUGIN WORKDIR
# editor draws PNGs of the right size that follow the program; edit opens a window on the
# display it is given, takes a real click as a parameter edit and ends when the window closes.
set -u
lindrel=$1
plugin=$2
outdir=$3
fails=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; fails=$((fails + 1)); fi
}
rm -rf "$outdir" && mkdir -p "$outdir"

# ---- editor --png
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
"$lindrel" editor --plugin "$plugin" --png "$outdir/first.png" >"$outdir/editor.log" 2>&1
check "editor writes a PNG" test -s "$outdir/first.png"
check "the PNG is the editor's 640 x 437" test "$(png_size "$outdir/first.png" 2>/dev/null)" = 640x437
"$lindrel" editor --plugin "$plugin" --program 4 --set 23=0.9 --png "$outdir/other.png" >>"$outdir/editor.log" 2>&1
check "other settings give another picture" test -s "$outdir/other.png" -a -n "$(cmp "$outdir/first.png" "$outdir/other.png" 2>&1)"
"$lindrel" editor --plugin "$plugin" --png "$outdir/again.png" >>"$outdir/editor.log" 2>&1
check "the same settings give the same picture" cmp -s "$outdir/first.png" "$outdir/again.png"
"$lindrel" editor --plugin "$plugin" --png - >"$outdir/stdout.png" 2>"$outdir/stdout.log"
check "editor --png - puts the picture alone on standard output" cmp -s "$outdir/first.png" "$outdir/stdout.png"
"$lindrel" editor --plugin "$plugin" >"$outdir/usage.log" 2>&1
check "editor without --png is a usage error" test $? -eq 2

# ---- edit, on a private server of its own
edit_session() {
  set -u
  "$lindrel" edit --plugin "$plugin" --save "$outdir/session.fxp" >"$outdir/edit.log" 2>&1 &
  local pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --name "^Orvik Lindrel$" | head -n 1)
  [ -n "$window" ] || { echo "no edit window"; kill "$pid"; return 1; }
  sleep 0.5
  # The Middle band switch.
  xdotool mousemove --window "$window" 321 191 click 1
  sleep 0.5
  xdotool windowclose "$window"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then echo "edit did not end"; kill "$pid"; return 1; fi
  wait "$pid"
}
export lindrel plugin outdir
export -f edit_session
runner=$(dirname "$0")/../../../platform/kit/tests/realwindow/run-in-xvfb.sh
bash "$runner" bash -c edit_session >"$outdir/session.log" 2>&1
check "edit ends cleanly when its window is closed" test $? -eq 0
check "the click reached the editor as one parameter edit" grep -q "closed after 1 parameter edits" "$outdir/edit.log"
check "the session is printed as a --set option" grep -qx "settings: --set 'Middle=1'" "$outdir/edit.log"
"$lindrel" preset show "$outdir/session.fxp" --plugin "$plugin" >"$outdir/show.log" 2>&1
check "the session is saved as a preset with the band on" grep -qE "^ +20  Middle +On " "$outdir/show.log"
"$lindrel" edit --plugin "$plugin" --save "$outdir/session.txt" >"$outdir/wrong-save.log" 2>&1
check "a --save name that is no preset is refused before the window opens" grep -q "fxp" "$outdir/wrong-save.log"

DISPLAY= "$lindrel" edit --plugin "$plugin" --save "$outdir/nodir/session.fxp" >"$outdir/nodir-save.log" 2>&1
check "a --save into a missing folder is refused before the window opens" grep -q "the folder $outdir/nodir does not exist" "$outdir/nodir-save.log"

if [ $fails -ne 0 ]; then
  for log in "$outdir"/*.log; do echo "--- $log"; cat "$log"; done
fi
echo "$(( 12 - fails )) passed, $fails failed"
[ $fails -eq 0 ]
