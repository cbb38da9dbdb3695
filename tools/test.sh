#!/usr/bin/env bash
# Builds the engine and runs every test through the CMake presets (CMakePresets.json holds the
# label filters): the Release build with all labels, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the multi-thread searches under ThreadSanitizer, the tuning build's
# options and signatures, and short fuzz runs. Installs the packages it needs first
# (tools/packages.txt). KH_JOBS sets the number of cores to use (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KH_JOBS:-$(nproc)}

bash tools/setup.sh
# Debian puts xboard, fairymax and pgn-extract in /usr/games, which root's PATH lacks.
export PATH="$PATH:/usr/games"

presets=(release sanitize tsan tuning)
command -v clang++ >/dev/null 2>&1 && presets+=(fuzz)
# Everything is built before any test runs: a build would take the cores the matches reserve.
for p in "${presets[@]}"; do
  cmake --preset "$p"
  cmake --build --preset "$p" -j "$jobs"
done

ctest --preset release -j "$jobs"

# The clock-driven GUI matches last, each on a core of its own (all at once when there are
# cores enough), while the sanitizer and fuzz tests share the remaining cores.
matches=$(ctest --preset gui -N | grep -c 'Test *#' || true)
gui_jobs=$(( jobs - 2 < matches ? jobs - 2 : matches ))
gui_jobs=$(( gui_jobs < 1 ? 1 : gui_jobs ))
rest_jobs=$(( jobs > gui_jobs ? jobs - gui_jobs : 1 ))
gui_log=build/gui-ctest.log
ctest --preset gui -j "$gui_jobs" >"$gui_log" 2>&1 &
gui_pid=$!
status=0
for p in "${presets[@]:1}"; do
  ctest --preset "$p" -j "$rest_jobs" || status=1
done
wait "$gui_pid" || status=1
cat "$gui_log"
exit "$status"
