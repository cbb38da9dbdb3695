#!/usr/bin/env bash
# Strength of Kestrelhaven: matches under the real xboard GUI against Debian's fairymax, phalanx,
# sjeng and gnuchess, each xboard on its own virtual display, and matches under UCI against
# Debian's toga2, glaurung, ethereal-chess and stockfish through tools/match/match.js, from the
# balanced openings of tools/openings.txt (each with both colours); several games at once. Prints
# per opponent the wins, draws and losses, the score and the Elo difference with its 95 % margin.
# This is a measurement, not a test: it passes or fails nothing.
#
# Usage: tools/gauntlet.sh [options] ENGINE PLAY_DIR OUT_DIR
#   ENGINE    the kestrelhaven binary
#   PLAY_DIR  its play folder (ini and book); the engine runs in a copy with its own ini
#   OUT_DIR   PGN files, xboard logs and the summary (summary.txt)
# Options:
#   -m MODE   search mode written to the copy's ini: classic or strong   (default strong)
#   -e ELO    play at that strength (the ini's STRENGTH_ELO under xboard, UCI_LimitStrength
#             and UCI_Elo under UCI; the strong search only)          (default full strength)
#   -g N      games per opponent, rounded up to an even number per match  (default 20)
#   -j N      games played at the same time (at most 4 under xboard)      (default 4)
#   -o LIST   opponents, comma-separated: the xboard ones fairymax,phalanx,sjeng,gnuchess, the
#             UCI ones toga2,glaurung,ethereal-chess,stockfish (default the xboard four)
#   -t TC     base time in xboard's minutes:seconds                       (default 0:10)
#   -i INC    increment in seconds                                        (default 0.1)
#   -r        play nothing: score the PGN files already in OUT_DIR (e.g. of several runs
#             copied together as OPPONENT-*.pgn); ENGINE and PLAY_DIR are then ignored
# Under xboard colours alternate within each match and the engine's own book varies the openings;
# under UCI the book is off and every opening of tools/openings.txt is played with both colours
# (the UCI games need Node.js and chess.js: bash tools/setup.sh).
set -u
# The whole script is one block, read before any of it runs: bash reads a script as it goes,
# and a checkout that changed this file under a running gauntlet would have it go on from the
# middle of the new text.
{
MODE=strong ELO=0 GAMES=20 JOBS=4 OPPONENTS=fairymax,phalanx,sjeng,gnuchess TC=0:10 INC=0.1
STALL=${KH_GAUNTLET_STALL:-120}  # seconds without a line in a match's debug log: stuck
REPORT_ONLY=0
while getopts "m:e:g:j:o:t:i:r" opt; do
    case $opt in
        r) REPORT_ONLY=1 ;;
        m) MODE=$OPTARG ;; e) ELO=$OPTARG ;; g) GAMES=$OPTARG ;; j) JOBS=$OPTARG ;; o) OPPONENTS=$OPTARG ;;
        t) TC=$OPTARG ;; i) INC=$OPTARG ;; *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 3 ]; then
    echo "usage: $0 [-m classic|strong] [-e elo] [-g games] [-j parallel] [-o opponents] [-t tc] [-i inc] ENGINE PLAY_DIR OUT_DIR" >&2
    exit 2
fi
[ "$JOBS" -lt 1 ] && JOBS=1
UCI_JOBS=$JOBS  # the runner has no display to share
[ "$JOBS" -gt 4 ] && JOBS=4
ENGINE=$(readlink -f "$1")
PLAY_DIR=$(readlink -f "$2")
OUT=$(mkdir -p "$3" && readlink -f "$3")
export PATH="/usr/games:/usr/bin:/bin:$PATH"
export LC_ALL=C

HERE=$(dirname "$(readlink -f "$0")")
declare -A OPPONENT_CMD=(
    [fairymax]="$HERE/fairymax_filtered.sh"
    [phalanx]="phalanx -l- -r0"
    [sjeng]="sjeng"
    [gnuchess]='polyglot -noini -ec "gnuchess -u"'
)
# GNU Chess 6 answers no move in its xboard mode when its input is a pipe; its UCI mode works,
# through polyglot.
# The UCI opponents and the options that make the match fair: one thread each (Glaurung starts
# seven), no book of their own (the openings come from the file). Debian's Ethereal 12 dies at
# `setoption name SyzygyPath`, which is therefore never sent.
declare -A UCI_OPTIONS=(
    [toga2]="option.OwnBook=false"
    [glaurung]="option.Threads=1 option.OwnBook=false"
    [ethereal-chess]="option.Threads=1"
    [stockfish]="option.Threads=1"
)
XBOARD_OPPONENTS=() UCI_OPPONENTS=()
# Scoring games already played needs none of the programs.
for o in ${OPPONENTS//,/ }; do
    if [ -n "${OPPONENT_CMD[$o]:-}" ]; then XBOARD_OPPONENTS+=("$o")
    elif [ -n "${UCI_OPTIONS[$o]+set}" ]; then UCI_OPPONENTS+=("$o")
    else echo "unknown opponent $o" >&2; exit 2
    fi
    [ "$REPORT_ONLY" = 1 ] || command -v "$o" >/dev/null || { echo "$o is not installed" >&2; exit 2; }
done
[ "$REPORT_ONLY" = 1 ] || [ ${#XBOARD_OPPONENTS[@]} -eq 0 ] ||
    { command -v xboard >/dev/null && command -v Xvfb >/dev/null; } ||
    { echo "xboard and Xvfb are needed" >&2; exit 2; }
[ "$REPORT_ONLY" = 1 ] || [ ${#UCI_OPPONENTS[@]} -eq 0 ] || [ -d "$HERE/match/node_modules/chess.js" ] ||
    { echo "the UCI matches need Node.js and chess.js: bash tools/setup.sh" >&2; exit 2; }

T0=$(date +%s)
if [ "$REPORT_ONLY" = 0 ]; then
# --- the engine's folder: a copy with the chosen search mode ----------------------------------
WORK="$OUT/work"
rm -rf "$WORK"
mkdir -p "$WORK"
cp -r "$PLAY_DIR" "$WORK/play"
cp "$ENGINE" "$WORK/play/kestrelhaven"
INI="$WORK/play/kestrelhaven_5_00.ini"
[ -f "$INI" ] || printf '#TRANSPOSITION_TABLE_MEMORY_MB 64\n#OPENING_BOOK_FILENAME iccf10k.khv\n' >"$INI"
grep -v -e '#SEARCH_MODE' -e '#STRENGTH_ELO' "$INI" >"$INI.new"
printf '#SEARCH_MODE %s\n' "$MODE" >>"$INI.new"
[ "$ELO" -gt 0 ] && printf '#STRENGTH_ELO %s\n' "$ELO" >>"$INI.new"
mv "$INI.new" "$INI"

# --- processes: remembered by pid, stopped at exit ---------------------------------------------
PIDS=()
stop_tree() {
    local p=$1 c
    for c in $(ps -o pid= --ppid "$p" 2>/dev/null); do stop_tree "$c"; done
    kill "$p" 2>/dev/null
}
cleanup() { local p; for p in "${PIDS[@]}"; do stop_tree "$p"; done; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# One match: its own Xvfb, its own xboard, its own PGN. Runs in the background.
play_match() {  # name opponent games
    local name=$1 opp=$2 games=$3 dir="$WORK/$1" n=""
    mkdir -p "$dir/home"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    local xvfb=$!
    for _ in $(seq 1 100); do
        n=$(tr -dc 0-9 <"$dir/display")
        [ -n "$n" ] && [ -S "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
    done
    # A game takes about two minutes at most; the timeout only guards against a stuck GUI.
    (cd "$dir" && HOME="$dir/home" DISPLAY=":$n" exec timeout -k 10 $((games * 240 + 60)) xboard \
        -noGUI -matchMode true -matchGames "$games" \
        -fcp ./kestrelhaven -fd "$WORK/play" -scp "${OPPONENT_CMD[$opp]}" -sd "$dir" \
        -tc "$TC" -inc "$INC" -xponder -autoCallFlag true -testClaims true -adjudicateDrawMoves 200 \
        -saveGameFile "$OUT/$name.pgn" -debug -nameOfDebugFile "$OUT/xboard-$name.log" \
        -popupExitMessage false -popupMoveErrors false -saveSettingsOnExit false -soundProgram "" \
        >"$dir/xboard.out" 2>&1) &
    local gui=$! log="$OUT/xboard-$name.log"
    # An opponent that dies between games leaves xboard waiting for ever: a debug log that
    # stays still for STALL seconds ends the match, keeping the games already saved.
    while kill -0 "$gui" 2>/dev/null; do
        sleep 5
        if [ -f "$log" ] && [ $(( $(date +%s) - $(stat -c %Y "$log") )) -gt "$STALL" ]; then
            echo "[gauntlet] $(date +%T) match $name stalled; stopping it"
            kill "$gui" 2>/dev/null
        fi
    done
    wait "$gui"
    kill "$xvfb" 2>/dev/null
}

# --- the schedule: matches of at most GAMES/JOBS games, JOBS at a time --------------------------
QUEUE=()
for o in "${XBOARD_OPPONENTS[@]}"; do
    per=$(( (GAMES + JOBS - 1) / JOBS ))
    per=$(( per + per % 2 ))
    left=$GAMES i=0
    while [ "$left" -gt 0 ]; do
        g=$per
        [ "$left" -lt "$g" ] && g=$(( left + left % 2 ))
        QUEUE+=("$o-$i:$o:$g")
        left=$(( left - g )) i=$((i + 1))
    done
done
rm -f "$OUT"/*.pgn "$OUT"/xboard-*.log "$OUT"/summary.txt
running=()
for job in "${QUEUE[@]}"; do
    while [ "${#running[@]}" -ge "$JOBS" ]; do
        sleep 2
        still=()
        for p in "${running[@]}"; do kill -0 "$p" 2>/dev/null && still+=("$p"); done
        running=("${still[@]}")
    done
    IFS=: read -r name opp games <<<"$job"
    echo "[gauntlet] $(date +%T) match $name: $games games against $opp, $MODE search, $TC + $INC"
    play_match "$name" "$opp" "$games" &
    PIDS+=($!)
    running+=($!)
done
wait

# --- the UCI opponents: one gauntlet of the runner, its PGN then split by opponent -------------
if [ ${#UCI_OPPONENTS[@]} -gt 0 ]; then
    seconds=$(awk -v tc="$TC" 'BEGIN { n = split(tc, p, ":"); print (n == 2 ? p[1] * 60 + p[2] : p[1] * 60) }')
    args=(-engine name=Kestrelhaven "cmd=$WORK/play/kestrelhaven" "dir=$WORK/play"
          "option.SearchMode=$MODE" option.OwnBook=false)
    [ "$ELO" -gt 0 ] && args+=(option.UCI_LimitStrength=true "option.UCI_Elo=$ELO")
    for o in "${UCI_OPPONENTS[@]}"; do
        # shellcheck disable=SC2206  # the options are words without blanks
        args+=(-engine "name=$o" "cmd=$(command -v "$o")" ${UCI_OPTIONS[$o]})
    done
    echo "[gauntlet] $(date +%T) UCI: $GAMES games against each of ${UCI_OPPONENTS[*]}, $MODE search, ${seconds} s + $INC"
    node "$HERE/match/match.js" "${args[@]}" -each "tc=$seconds+$INC" option.Hash=64 \
        -games "$GAMES" -concurrency "$UCI_JOBS" -pgnout "$WORK/uci.pgn" -log "$OUT/uci-engines.log" \
        >"$OUT/uci-match.log" 2>&1
    for o in "${UCI_OPPONENTS[@]}"; do
        awk -v o="$o" 'BEGIN { RS = ""; ORS = "\n\n" }
            /^\[Event / { keep = index($0, "[White \"" o "\"]") || index($0, "[Black \"" o "\"]") }
            keep' "$WORK/uci.pgn" >"$OUT/$o-uci.pgn"
    done
fi
fi

# --- the score per opponent --------------------------------------------------------------------
# Reads White, Black and Result from every game and scores it from the engine's side.
score_games() {  # opponent
    cat "$OUT/$1"-*.pgn 2>/dev/null | awk '
        /^\[White / { white = $0 }
        /^\[Result / {
            r = $0; sub(/^\[Result "/, "", r); sub(/"\]$/, "", r)
            ours_white = white ~ /Kestrelhaven/
            if (r == "1/2-1/2") d++
            else if ((r == "1-0" && ours_white) || (r == "0-1" && !ours_white)) w++
            else if (r == "1-0" || r == "0-1") l++
            else u++
        }
        END {
            n = w + d + l
            if (n == 0) { printf "no finished games\n"; exit }
            p = (w + d / 2) / n
            var = (w * (1 - p) ^ 2 + d * (0.5 - p) ^ 2 + l * p ^ 2) / n
            m = 1.96 * sqrt(var / n)
            lo = p - m; hi = p + m
            printf "%3d games  +%d =%d -%d  score %5.1f %%  Elo %s", n, w, d, l, 100 * p, elo(p)
            printf " (95 %%: %s .. %s)", elo(lo), elo(hi)
            if (u) printf "  [%d unfinished]", u
            printf "\n"
        }
        function elo(x) {
            if (x <= 0) return "-inf"
            if (x >= 1) return "+inf"
            return sprintf("%+.0f", -400 * log(1 / x - 1) / log(10))
        }'
}
{
    # The options do not describe games scored again: those may come from any run.
    if [ "$REPORT_ONLY" = 1 ]; then
        echo "Kestrelhaven under xboard: the games in $OUT"
    else
        strength=""
        [ "$ELO" -gt 0 ] && strength=", at strength $ELO"
        echo "Kestrelhaven ($MODE search$strength) at $TC + $INC, $(( $(date +%s) - T0 )) s"
    fi
    for o in ${OPPONENTS//,/ }; do printf '  %-14s %s\n' "$o" "$(score_games "$o")"; done
    # Time losses of the engine: the one thing that must never appear.
    cat "$OUT"/*.pgn 2>/dev/null | awk '
        /^\[White / { white = $0 } /^\[Black / { black = $0 }
        /White wins on time/ { if (black ~ /Kestrelhaven/) ours++; else theirs++ }
        /Black wins on time/ { if (white ~ /Kestrelhaven/) ours++; else theirs++ }
        END { printf "  lost on time: Kestrelhaven %d, its opponents %d\n", ours, theirs }'
    # The runner's own table adds the UCI games' other faults (illegal moves, crashes, stalls).
    [ -f "$OUT/uci-match.log" ] && sed -n '/^Finished in/,$p' "$OUT/uci-match.log" | sed 's/^/  /'
} | tee "$OUT/summary.txt"
exit
}
