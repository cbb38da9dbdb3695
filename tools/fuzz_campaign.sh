#!/usr/bin/env bash
# A fuzz campaign on one target: WORKERS processes share one corpus and run RUNS inputs between
# them, then the totals are printed (inputs, inputs per second, workers, coverage, findings).
# The corpus and any artifacts stay in the build folder, under fuzz/campaign/TARGET; a campaign
# started again goes on from the corpus it left, and its line is added to the folder's history,
# whose total is printed after it. The seeds are those the fuzz test copies.
#
#   tools/fuzz_campaign.sh TARGET RUNS WORKERS [BUILD_DIR]
#   tools/fuzz_campaign.sh fen 10000000 3
set -euo pipefail
# The whole script is one block, read before any of it runs: a campaign takes hours, and bash
# reads a script as it goes, so a checkout that changed this file under a running campaign
# would otherwise have it go on from the middle of the new text.
{
[ $# -ge 3 ] || { sed -n '2,8p' "$0"; exit 2; }
target=$1 runs=$2 workers=$3 build=${4:-build-fuzz}
fuzzer=$(realpath -m "$build/fuzz/fuzz_$target")
[ -x "$fuzzer" ] || { echo "no $fuzzer: build the fuzz preset first" >&2; exit 2; }
# Absolute paths: the harnesses change folder while the engine runs, and a crash or timeout is
# written from there.
dir=$(realpath -m "$build/fuzz/campaign/$target")
mkdir -p "$dir/corpus" "$dir/artifacts"
if [ -z "$(ls -A "$dir/corpus")" ]; then
  # One input through the fuzz test gathers the seeds the way it always does.
  ctest --test-dir "$build" -R "^fuzz_${target}\$" >/dev/null || true
  cp "$build/fuzz/run/$target/corpus/"* "$dir/corpus/" 2>/dev/null || true
fi

# A few inputs of some targets take a hundred times the median (the untimed searches of boards
# crowded with queens: a second or two under the sanitizers, most inputs a millisecond). With
# the power schedule scaled by each input's time, libFuzzer picks the quick ones more often and
# the slow ones less, so they stay in the corpus and are still mutated without the campaign
# spending most of its time on them: on the search target about four times the inputs a second.
schedule=-entropic_scale_per_exec_time=1

start=$(date +%s)
# Each campaign's logs are kept apart: a finding's report stays beside the next campaign's.
logs="$dir/logs/$(date -u -d "@$start" +%Y%m%dT%H%M%SZ)"
mkdir -p "$logs"
pids=()
for ((w = 1; w <= workers; w++)); do
  "$fuzzer" -runs=$((runs / workers)) -seed="$w$start" -reload=1 $schedule -timeout=60 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$logs/worker$w.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
seconds=$(($(date +%s) - start))

executed=$(cat "$logs"/worker*.log | awk '/stat::number_of_executed_units/ {n += $2} END {print n + 0}')
coverage=$(grep -h -o 'cov: [0-9]* ft: [0-9]*' "$logs"/worker*.log | sort -t' ' -k2 -n | tail -1)
# This campaign's own artifacts. An input slower than libFuzzer's ten seconds is kept as a slow
# unit and counted apart: a finding is a crash, a broken invariant, a leak or an input past the
# timeout.
new_artifacts() { find "$dir/artifacts" -type f -newermt "@$start" "$@"; }
findings=$(new_artifacts ! -name 'slow-unit-*' | wc -l)
slow=$(new_artifacts -name 'slow-unit-*' | wc -l)
line="$target: $executed inputs in ${seconds} s, $((executed / (seconds > 0 ? seconds : 1))) per second,"
line+=" $workers workers, $coverage, $findings findings, $slow slow units, $schedule"
echo "$line"
echo "$(date -u +%FT%TZ) $(git -C "$(dirname "$0")" rev-parse --short HEAD 2>/dev/null || echo -) $line" >>"$dir/history"
awk '{n += $4} END {printf "%s: %d inputs in %d campaigns so far\n", t, n, NR}' t="$target" "$dir/history"
[ "$findings" -eq 0 ] || new_artifacts ! -name 'slow-unit-*' 
exit $status
}
