#!/usr/bin/env bash
# A sequential probability ratio test between two UCI builds of the engine, with fastchess in
# the command shape OpenBench uses (one thread, 8 MB of table, a time margin of 250 ms, random
# balanced openings played with both colours, resign and draw adjudication). fastchess is built
# outside the repository (docs/strength.md); FASTCHESS or -fastchess names it.
#
#   tools/sprt.sh [options] NEW_BINARY BASE_BINARY
#     -bounds E0,E1     the SPRT's Elo bounds (normalized Elo), default 0,5 (gainers; use -5,0
#                       for simplifications)
#     -tc TC            the time control, default 8+0.08
#     -rounds N         the most rounds of two games (the test stops earlier at a bound), 20000
#     -concurrency N    games at once, default 4
#     -openings FILE    EPD openings, default tools/openings.epd
#     -option N=V       a UCI option for both engines (repeatable), after Threads=1, Hash=8 and
#                       OwnBook=false (the games start from the openings, not from the book)
#     -new-option N=V   a UCI option for the first engine only (repeatable); -base-option likewise
#     -names A,B        the engines' names in the PGN, default new,base
#     -pgn FILE         where the games go, default sprt-<date>.pgn in the current folder
#     -fastchess PATH   the runner, default $FASTCHESS or /work/tools/fastchess/fastchess
#     -dry              print the command instead of running it
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bounds=0,5 tc=8+0.08 rounds=20000 concurrency=4 openings="$here/openings.epd"
names=new,base pgn="sprt-$(date -u +%Y%m%d-%H%M%S).pgn" dry=0
fastchess="${FASTCHESS:-/work/tools/fastchess/fastchess}"
both=() new_opts=() base_opts=()
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
    case "$1" in
        -bounds) bounds="$2"; shift 2 ;;
        -tc) tc="$2"; shift 2 ;;
        -rounds) rounds="$2"; shift 2 ;;
        -concurrency) concurrency="$2"; shift 2 ;;
        -openings) openings="$2"; shift 2 ;;
        -option) both+=("option.$2"); shift 2 ;;
        -new-option) new_opts+=("option.$2"); shift 2 ;;
        -base-option) base_opts+=("option.$2"); shift 2 ;;
        -names) names="$2"; shift 2 ;;
        -pgn) pgn="$2"; shift 2 ;;
        -fastchess) fastchess="$2"; shift 2 ;;
        -dry) dry=1; shift ;;
        -h | -help | --help) usage ;;
        -*) echo "sprt.sh: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
[ $# -eq 2 ] || usage
new="$(realpath "$1")" base="$(realpath "$2")"
for b in "$new" "$base"; do [ -x "$b" ] || { echo "sprt.sh: $b is not an executable" >&2; exit 2; }; done
[ -x "$fastchess" ] || { echo "sprt.sh: no fastchess at $fastchess (see docs/strength.md)" >&2; exit 2; }
[ -r "$openings" ] || { echo "sprt.sh: cannot read $openings" >&2; exit 2; }
elo0="${bounds%,*}" elo1="${bounds#*,}"
cmd=("$fastchess"
    -engine "cmd=$new" "name=${names%,*}" proto=uci "tc=$tc" option.Threads=1 option.Hash=8 option.OwnBook=false "${both[@]}" "${new_opts[@]}"
    -engine "cmd=$base" "name=${names#*,}" proto=uci "tc=$tc" option.Threads=1 option.Hash=8 option.OwnBook=false "${both[@]}" "${base_opts[@]}"
    -openings "file=$openings" format=epd order=random
    -each timemargin=250
    -games 2 -rounds "$rounds" -repeat -concurrency "$concurrency"
    -sprt "elo0=$elo0" "elo1=$elo1" alpha=0.05 beta=0.05
    -resign movecount=3 score=400
    -draw movenumber=40 movecount=8 score=10
    -recover
    -pgnout "file=$pgn")
if [ "$dry" = 1 ]; then printf '%q ' "${cmd[@]}"; echo; exit 0; fi
exec "${cmd[@]}"
