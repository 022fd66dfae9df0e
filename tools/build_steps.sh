# Sourced by demo.sh, test.sh and dxrender.sh: building with the build's progress shown.

# Ninja's progress lines ([done/total]) on standard input reduced to about one line per tenth
# of the build, each starting with the given text; nothing when there is nothing to build.
show_build_progress() {
  awk '
    /^\[[0-9]+\/[0-9]+\]/ {
      split(substr($1, 2), n, "/"); step = int(10 * n[1] / n[2])
      if (step != shown) { shown = step; printf "%s: %d of %d steps\n", what, n[1], n[2]; fflush() }
    }' what="$1"
}

# Configures and builds one preset, showing the build's progress and, when it fails, the
# compiler's own error. The whole output is kept in the log file.
# usage: build_preset PRESET JOBS LOG [extra cmake --build arguments]
# Extra configure arguments come from the array build_configure_args, when the caller sets it.
build_preset() {
  local preset=$1 jobs=$2 log=$3
  shift 3
  mkdir -p "$(dirname "$log")"
  echo "   configuring $preset (log: $log)"
  if ! cmake --preset "$preset" "${build_configure_args[@]}" >"$log" 2>&1; then
    tail -n 40 "$log"
    return 1
  fi
  cmake --build --preset "$preset" -j "$jobs" "$@" 2>&1 | tee -a "$log" | show_build_progress "   building $preset"
  local status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ]; then
    # The first failed step with the compiler's message, else the end of the log.
    if grep -q '^FAILED:' "$log"; then
      sed -n '/^FAILED:/,/^\[[0-9]*\/[0-9]*\]\|^ninja: build stopped/p' "$log" | head -n 80
    else
      tail -n 40 "$log"
    fi
  fi
  return "$status"
}
