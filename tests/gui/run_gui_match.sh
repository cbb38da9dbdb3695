#!/usr/bin/env bash
# Plays Kestrelhaven in a real GUI: Debian's xboard under a virtual X server (Xvfb), in match
# mode, against Debian's fairymax and against itself. The saved PGN and xboard's debug log are
# then checked: every game must end with a proper result for a reason that is not a time
# forfeit of Kestrelhaven, an illegal move, a false claim or a crashed engine.
#
# Usage: run_gui_match.sh ENGINE PLAY_DIR ARTIFACTS_DIR
#   ENGINE         the kestrelhaven binary
#   PLAY_DIR       the play folder (ini and default book); the engine starts inside a copy of it
#   ARTIFACTS_DIR  where the PGN files, the xboard logs and the screenshot are written
#
# The matches (all four run at the same time, each on its own virtual display):
#   tc    engine vs fairymax, base time plus increment   (KH_GUI_TC_GAMES, KH_GUI_TC, KH_GUI_INC)
#   st    engine vs fairymax, fixed time per move        (KH_GUI_ST_GAMES, KH_GUI_ST)
#   self  engine vs itself, base time plus increment     (KH_GUI_SELF_GAMES, KH_GUI_SELF_TC, KH_GUI_SELF_INC)
#   fen   engine vs fairymax (or itself, KH_GUI_FEN_OPPONENT=self) from the positions of a FEN
#         file, each played with both colours; xboard sets them up with setboard, which carries
#         castling rights and en passant  (KH_GUI_FEN_GAMES, KH_GUI_FEN_TC, KH_GUI_FEN_INC,
#         KH_GUI_POSITIONS, KH_GUI_FEN_OPPONENT)
#   uci   engine vs fairymax with the engine under its UCI driver, xboard reaching it through
#         polyglot (-fUCI), base time plus increment  (KH_GUI_UCI_GAMES, KH_GUI_UCI_TC, KH_GUI_UCI_INC)
# KH_GUI_LONE=1 starts the engine alone in its folder (no ini, no book beside it).
# KH_GUI_PONDER=1 has xboard ask the engines to ponder (-ponder; otherwise -xponder): under the
# xboard driver the engine then thinks on the opponent's time, and under polyglot it gets UCI's
# go ponder and ponderhit.
# KH_GUI_MATCHES names the matches to play (default: the first four, "tc st self fen").
# Colours alternate from game to game. xboard's -tc and -st take minutes[:seconds].
# KH_GUI_SEQUENTIAL=1 runs the matches one after the other instead.
set -u

if [ $# -ne 3 ]; then
    echo "usage: $0 ENGINE PLAY_DIR ARTIFACTS_DIR" >&2
    exit 2
fi
ENGINE=$(readlink -f "$1")
PLAY_DIR=$(readlink -f "$2")
ART=$(mkdir -p "$3" && readlink -f "$3")

# Everything printed also goes to summary.log next to the PGN files (ctest keeps quiet on a pass).
exec > >(tee "$ART/summary.log") 2>&1

TC_GAMES=${KH_GUI_TC_GAMES:-4}
TC=${KH_GUI_TC:-0:15}
INC=${KH_GUI_INC:-0.5}
ST_GAMES=${KH_GUI_ST_GAMES:-4}
ST=${KH_GUI_ST:-0:01}
SELF_GAMES=${KH_GUI_SELF_GAMES:-2}
SELF_TC=${KH_GUI_SELF_TC:-0:10}
SELF_INC=${KH_GUI_SELF_INC:-0.5}
FEN_GAMES=${KH_GUI_FEN_GAMES:-4}
FEN_TC=${KH_GUI_FEN_TC:-0:10}
FEN_INC=${KH_GUI_FEN_INC:-0.2}
# fairymax knows no setboard and gets castling rights wrong in set-ups through edit, and
# phalanx drops the en-passant square of a setboard, so a match whose positions turn on them
# plays the engine against itself.
FEN_OPPONENT=${KH_GUI_FEN_OPPONENT:-fairymax}
UCI_GAMES=${KH_GUI_UCI_GAMES:-4}
UCI_TC=${KH_GUI_UCI_TC:-0:15}
UCI_INC=${KH_GUI_UCI_INC:-0.5}
POSITIONS=$(readlink -f "${KH_GUI_POSITIONS:-$(dirname "$0")/positions.fen}")
MATCH_TIMEOUT=${KH_GUI_MATCH_TIMEOUT:-1200}   # seconds for one whole match
# Two engines shuffling in a long endgame can go on for 500 plies; xboard calls such a game a
# draw ("long game") after this many moves, which keeps a match within its time.
MAX_MOVES=${KH_GUI_MAX_MOVES:-150}
PONDER=-xponder
[ "${KH_GUI_PONDER:-0}" = 1 ] && PONDER=-ponder
SHOT_DELAY=${KH_GUI_SHOT_DELAY:-20}           # seconds into the tc match for the screenshot
STALL=${KH_GUI_STALL:-90}                     # seconds without a line in a debug log: stuck

export PATH="/usr/games:/usr/bin:/bin:$PATH"
export LC_ALL=C

say() { echo "[gui] $*"; }
die() { echo "[gui] FAIL: $*" >&2; exit 1; }

[ -x "$ENGINE" ] || die "engine $ENGINE is not an executable"
[ -d "$PLAY_DIR" ] || die "play folder $PLAY_DIR does not exist"
[ -f "$POSITIONS" ] || die "position file $POSITIONS does not exist"

# --- packages ---------------------------------------------------------------------------------
# The project's one package list and its installer (tools/setup.sh) provide the GUI's programs.
SETUP="$(dirname "$(readlink -f "$0")")/../../tools/setup.sh"
# Fairymax as the gauntlet starts it: fed xboard's first lines in one burst it now and then
# loses those after "computer" and never moves, which stalls a match on a busy machine.
FAIRYMAX="$(dirname "$(readlink -f "$0")")/../../tools/fairymax_filtered.sh"
for c in xboard fairymax polyglot Xvfb xwd; do
    command -v "$c" >/dev/null || { say "$c is missing; running tools/setup.sh"; bash "$SETUP" || die "setup failed"; break; }
done
for c in xboard fairymax polyglot Xvfb xwd; do
    command -v "$c" >/dev/null || die "$c not found after installing"
done
CONVERT=/usr/bin/convert
[ -x "$CONVERT" ] || CONVERT=$(command -v convert) || die "convert not found"

# --- scratch copy of the play folder ----------------------------------------------------------
WORK="$ART/work"
rm -rf "$WORK"
mkdir -p "$WORK"
if [ "${KH_GUI_LONE:-0}" = 1 ]; then
    # The engine alone in its folder, as a user copies it into a GUI's: it must start with the
    # book built into it.
    mkdir -p "$WORK/play"
    say "the engine alone in its folder: no ini, no book beside it"
else
    cp -r "$PLAY_DIR" "$WORK/play"
fi
cp "$ENGINE" "$WORK/play/kestrelhaven"
INI="$WORK/play/kestrelhaven_5_00.ini"
BOOK=iccf10k.khv
if [ -f "$INI" ]; then
    b=$(tr -s ' \t\r\n' '   ' <"$INI" | grep -o '#[[:space:]]*OPENING_BOOK_FILENAME [^ ]*' | tail -n 1 | awk '{print $NF}')
    [ -n "$b" ] && BOOK=$b
fi
if [ "${KH_GUI_LONE:-0}" = 1 ]; then
    :
elif [ -f "$WORK/play/$BOOK" ]; then
    say "book $BOOK: $(stat -c %s "$WORK/play/$BOOK") bytes from the play folder"
else
    # xboard refuses an engine whose start-up output says "not found", so give it an empty book.
    printf '[Book IO Version: 3.00]' >"$WORK/play/$BOOK"
    say "book $BOOK missing from the play folder: using an empty book (header only)"
fi
rm -f "$ART"/*.pgn "$ART"/xboard-*.log "$ART"/kestrelhaven-xboard*.png

# --- processes: everything started here is remembered by pid and stopped at exit ------------
PIDS=()
stop_tree() {  # pid: stop a process and its children, children first
    local p=$1 c
    for c in $(ps -o pid= --ppid "$p" 2>/dev/null); do stop_tree "$c"; done
    kill "$p" 2>/dev/null
}
cleanup() {
    local p
    for p in "${PIDS[@]}"; do stop_tree "$p"; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

XVFB_DISPLAY=
start_xvfb() {  # sets XVFB_DISPLAY to the number of a fresh Xvfb; Xvfb picks a free one itself
    local fdfile="$WORK/xvfb-$1.display" n i
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >"$WORK/xvfb-$1.log" 2>&1 &
    PIDS+=($!)
    for i in $(seq 1 100); do
        n=$(tr -dc 0-9 <"$fdfile")
        [ -n "$n" ] && [ -S "/tmp/.X11-unix/X$n" ] && { XVFB_DISPLAY=$n; return 0; }
        sleep 0.1
    done
    return 1
}

# --- the matches ------------------------------------------------------------------------------
declare -A M_GAMES M_DESC M_DISPLAY M_PID
run_match() {  # name games opponent-command opponent-dir time-args...
    local name=$1 games=$2 scp=$3 sd=$4
    shift 4
    local dir="$WORK/$name" disp
    mkdir -p "$dir/home"
    start_xvfb "$name" || die "Xvfb did not start for match $name"
    disp=$XVFB_DISPLAY
    M_GAMES[$name]=$games
    M_DISPLAY[$name]=$disp
    M_DESC[$name]="$games games, opponent $scp, $*"
    say "match $name on display :$disp: ${M_DESC[$name]}"
    (
        cd "$dir" || exit 1
        # HOME keeps xboard's settings file inside the scratch folder.
        HOME="$dir/home" DISPLAY=":$disp" exec timeout -k 10 "$MATCH_TIMEOUT" xboard \
            -matchMode true -matchGames "$games" \
            -fcp ./kestrelhaven -fd "$WORK/play" \
            -scp "$scp" -sd "$sd" \
            "$PONDER" -autoCallFlag true -testClaims true -adjudicateDrawMoves "$MAX_MOVES" \
            "$@" \
            -saveGameFile "$ART/$name.pgn" \
            -debug -nameOfDebugFile "$ART/xboard-$name.log" \
            -popupExitMessage false -popupMoveErrors false -saveSettingsOnExit false \
            -soundProgram "" -showThinking true -boardSize medium \
            >"$dir/xboard.out" 2>&1
    ) &
    M_PID[$name]=$!
    PIDS+=($!)
}

read -r -a MATCHES <<<"${KH_GUI_MATCHES:-tc st self fen}"
for m in "${MATCHES[@]}"; do
    case $m in tc | st | self | fen | uci) ;; *) die "unknown match '$m' in KH_GUI_MATCHES" ;; esac
done
HAS_TC=0
for m in "${MATCHES[@]}"; do [ "$m" = tc ] && HAS_TC=1; done
launch() {
    case $1 in
        tc) run_match tc "$TC_GAMES" "$FAIRYMAX" "$WORK/tc" -tc "$TC" -inc "$INC" ;;
        st) run_match st "$ST_GAMES" "$FAIRYMAX" "$WORK/st" -st "$ST" ;;
        self) run_match self "$SELF_GAMES" ./kestrelhaven "$WORK/play" -tc "$SELF_TC" -inc "$SELF_INC" ;;
        # Index -2: each position twice in a row, the engines swapping colours.
        # xboard does not wait for the features of a second engine that starts slowly before
        # it sets up the first game (it uses edit there); it is told the one that matters.
        fen) if [ "$FEN_OPPONENT" = self ]; then
                 set -- ./kestrelhaven "$WORK/play" -secondFeatures "setboard=1"
             else
                 [ "$FEN_OPPONENT" = fairymax ] && set -- "$FAIRYMAX" "$WORK/fen" || set -- "$FEN_OPPONENT" "$WORK/fen"
             fi
             run_match fen "$FEN_GAMES" "$@" -tc "$FEN_TC" -inc "$FEN_INC" \
            -loadPositionFile "$POSITIONS" -loadPositionIndex -2 ;;
        uci) run_match uci "$UCI_GAMES" "$FAIRYMAX" "$WORK/uci" -tc "$UCI_TC" -inc "$UCI_INC" -fUCI ;;
    esac
}
screenshot() {  # display file caption: the screen cut to the xboard window, with a caption below
    local disp=$1 out=$2 caption=$3
    xwd -root -silent -display ":$disp" >"$WORK/shot.xwd" || return 1
    # There is no window manager, so no title bar names the players: the caption does.
    "$CONVERT" xwd:"$WORK/shot.xwd" -trim +repage -background white -gravity south -splice 0x44 \
        -pointsize 14 -annotate +0+4 "$caption" "$out" 2>/dev/null \
        || "$CONVERT" xwd:"$WORK/shot.xwd" -trim +repage "$out" 2>/dev/null \
        || import -display ":$disp" -window root "$out" 2>/dev/null
}

T0=$(date +%s)
declare -A M_RC M_ABORT
# xboard shows its error messages in pop-ups and waits for a click that never comes, so a
# failed start or a stuck engine would otherwise hold the match until its timeout.
check_match() {  # name: 0 while the match is still running
    local m=$1 out="$WORK/$1/xboard.out" log="$ART/xboard-$1.log" age
    if ! kill -0 "${M_PID[$m]}" 2>/dev/null; then
        wait "${M_PID[$m]}"
        M_RC[$m]=$?
        say "match $m finished after $(( $(date +%s) - T0 )) s (xboard exit status ${M_RC[$m]})"
        return 1
    fi
    if grep -q 'Failed to start\|exited unexpectedly' "$out" 2>/dev/null; then
        M_ABORT[$m]=$(grep -m1 'Failed to start\|exited unexpectedly' "$out")
    elif [ -f "$log" ]; then
        age=$(( $(date +%s) - $(stat -c %Y "$log") ))
        [ "$age" -gt "$STALL" ] && M_ABORT[$m]="nothing happened for $age s; last lines of the log: $(tail -n 3 "$log" | tr '\n' '|')"
    elif [ $(( $(date +%s) - T0 )) -gt "$STALL" ]; then
        M_ABORT[$m]="xboard wrote no debug log"
    fi
    if [ -n "${M_ABORT[$m]:-}" ]; then
        say "match $m stopped: ${M_ABORT[$m]}"
        stop_tree "${M_PID[$m]}"
        wait "${M_PID[$m]}" 2>/dev/null
        M_RC[$m]=125
        return 1
    fi
    return 0
}
wait_matches() {  # names...
    local running=("$@") still m
    while [ ${#running[@]} -gt 0 ]; do
        sleep 2
        still=()
        for m in "${running[@]}"; do check_match "$m" && still+=("$m"); done
        running=("${still[@]}")
    done
}
SHOT="$ART/kestrelhaven-xboard.png"
take_main_shot() {
    # Wait until the engine has sent some moves, then photograph the board of the tc match.
    local i moves
    for i in $(seq 1 $((SHOT_DELAY * 2))); do
        moves=$(grep -c '<first : move ' "$ART/xboard-tc.log" 2>/dev/null)  # nothing before the log exists
        [ "${moves:-0}" -ge 3 ] && [ $i -ge 10 ] && break
        sleep 0.5
    done
    local log="$ART/xboard-tc.log" first second caption
    first=$(grep -m1 -o '<first : feature myname="[^"]*"' "$log" | sed 's/.*myname="//; s/"$//')
    second=$(grep -m1 -o '<second: feature myname="[^"]*"' "$log" | sed 's/.*myname="//; s/"$//')
    caption="${first:-?} (White) - ${second:-?} (Black)
xboard $(xboard -v 2>/dev/null | grep -o '[0-9][0-9.]*' | head -n 1), game 1 at -tc $TC -inc $INC"
    screenshot "${M_DISPLAY[tc]}" "$SHOT" "$caption" && say "screenshot $SHOT (${first:-?} - ${second:-?})" \
        || say "WARNING: screenshot failed"
}
if [ "${KH_GUI_SEQUENTIAL:-0}" = 1 ]; then
    for m in "${MATCHES[@]}"; do
        launch "$m"
        [ "$m" = tc ] && take_main_shot
        wait_matches "$m"
    done
else
    for m in "${MATCHES[@]}"; do launch "$m"; done
    [ "$HAS_TC" = 1 ] && take_main_shot
    wait_matches "${MATCHES[@]}"
fi
cleanup
PIDS=()

# --- checks -----------------------------------------------------------------------------------
FAILS=0
fail() { echo "[gui] FAIL: $*"; FAILS=$((FAILS + 1)); }

# One line per game: white|black|result tag|termination comment|result token|plies
pgn_games() {
    awk '
        function flush() {
            if (!started) return
            text = movetext
            term = ""; token = ""
            if (match(text, /(1-0|0-1|1\/2-1\/2|\*)[ ]*$/)) token = substr(text, RSTART, RLENGTH)
            gsub(/[ ]+$/, "", token)
            body = substr(text, 1, length(text) - length(token))
            # the last comment of the move text is the reason the game ended
            n = split(body, parts, "{")
            if (n > 1) { term = parts[n]; sub(/}.*/, "", term) }
            plies = 0
            tmp = body; gsub(/\{[^}]*\}/, "", tmp)
            m = split(tmp, w, " ")
            for (i = 1; i <= m; i++) if (w[i] !~ /^[0-9]+\./ && w[i] != "") plies++
            printf "%s|%s|%s|%s|%s|%d\n", white, black, result, term, token, plies
            started = 0; movetext = ""; white = black = result = ""
        }
        /^\[Event / { flush(); started = 1; next }
        /^\[White / { white = $0; sub(/^\[White "/, "", white); sub(/"\]$/, "", white); next }
        /^\[Black / { black = $0; sub(/^\[Black "/, "", black); sub(/"\]$/, "", black); next }
        /^\[Result / { result = $0; sub(/^\[Result "/, "", result); sub(/"\]$/, "", result); next }
        /^\[/ { next }
        { sub(/\r$/, ""); movetext = movetext " " $0 }
        END { flush() }
    ' "$1"
}

# The games of the fen match must have started from the file's positions (board and side to
# move; xboard renumbers the moves), taken in order, with Kestrelhaven on both sides.
check_set_up_games() {  # pgn games
    local pgn=$1 games=$2 i=0 tag want
    mapfile -t wanted < <(grep -v '^[[:space:]]*$' "$POSITIONS" | awk '{print $1, $2}')
    while read -r tag; do
        want=${wanted[$(( (i / 2) % ${#wanted[@]} ))]}
        [ "$tag" = "$want" ] || fail "match fen game $((i + 1)): started from '$tag', expected '$want'"
        i=$((i + 1))
    done < <(sed -n 's/^\[FEN "\([^ ]*\) \([wb]\) .*/\1 \2/p' "$pgn")
    [ "$i" -eq "$games" ] || fail "match fen: $i of $games games carry the FEN of a set-up position"
    grep -q '^\[White "Kestrelhaven' "$pgn" || fail "match fen: Kestrelhaven never played White"
    grep -q '^\[Black "Kestrelhaven' "$pgn" || fail "match fen: Kestrelhaven never played Black"
}

TOTAL=0
declare -A SCORE_W SCORE_D SCORE_L
echo
echo "===== Kestrelhaven under xboard ====="
for m in "${MATCHES[@]}"; do
    pgn="$ART/$m.pgn"
    log="$ART/xboard-$m.log"
    echo "--- match $m: ${M_DESC[$m]}"
    [ -n "${M_ABORT[$m]:-}" ] && fail "match $m was stopped: ${M_ABORT[$m]}"
    [ "${M_RC[$m]}" -eq 124 ] && fail "match $m: xboard did not finish within $MATCH_TIMEOUT s"
    [ "${M_RC[$m]}" -ne 0 ] && [ "${M_RC[$m]}" -ne 124 ] && [ "${M_RC[$m]}" -ne 125 ] \
        && fail "match $m: xboard ended with status ${M_RC[$m]}"
    [ -f "$log" ] || fail "match $m: no xboard debug log"
    if [ -f "$log" ]; then
        for f in "$log" "$WORK/$m/xboard.out"; do
            grep -q 'Failed to start' "$f" && fail "match $m: xboard failed to start an engine: $(grep -m1 'Failed to start' "$f")"
            grep -q 'exited unexpectedly' "$f" && fail "match $m: an engine exited: $(grep -m1 'exited unexpectedly' "$f")"
        done
        # our engine is always first; in the self match it is second as well
        ours='first '
        { [ "$m" = self ] || { [ "$m" = fen ] && [ "$FEN_OPPONENT" = self ]; }; } && ours='(first |second)'
        grep -Eq "<${ours}: *(Illegal move|Error \(unknown command\): [a-h][1-8][a-h][1-8])" "$log" \
            && fail "match $m: the engine rejected a move: $(grep -Em1 "<${ours}: *(Illegal move|Error \(unknown command\): [a-h][1-8])" "$log")"
        grep -Eq 'Forfeit due to (illegal|invalid) move|Illegal move ".*" (from|rejected by)|False (win|draw|illegal-move) claim' "$log" \
            && fail "match $m: $(grep -Em1 'Forfeit due to (illegal|invalid) move|Illegal move ".*" (from|rejected by)|False (win|draw|illegal-move) claim' "$log")"
    fi
    [ -f "$pgn" ] || { fail "match $m: no PGN file was saved"; continue; }
    n=0
    while IFS='|' read -r white black result term token plies; do
        n=$((n + 1))
        TOTAL=$((TOTAL + 1))
        printf '  game %d: %-24s - %-24s %-7s %3d plies  {%s}\n' "$n" "$white" "$black" "$result" "$plies" "$term"
        case $result in 1-0 | 0-1 | 1/2-1/2) ;; *) fail "match $m game $n: result '$result' is not a finished game" ;; esac
        [ "$token" = "$result" ] || fail "match $m game $n: result tag '$result' but move text ends with '$token'"
        [ -n "$term" ] || fail "match $m game $n: no termination comment"
        shopt -s nocasematch
        case $term in
            *"on time"*)
                # A flag that falls for fairymax (it can happen to it under -st on a busy machine)
                # says nothing about Kestrelhaven; a flag of Kestrelhaven's own fails the test.
                case $term in *white*) loser=$black ;; *) loser=$white ;; esac
                if [[ $loser == Kestrelhaven* ]]; then fail "match $m game $n: Kestrelhaven lost on time {$term}"
                else echo "[gui] note: match $m game $n: the opponent $loser lost on time {$term}"; fi ;;
            *flag* | *forfeit* | *illegal* | *"false "* | *exited* | *crash* | *abort* | *disconnect* | *stall* | *"not respond"*)
                fail "match $m game $n ended badly: {$term}" ;;
        esac
        shopt -u nocasematch
        case "$white|$black" in *Kestrelhaven*) ;; *) fail "match $m game $n: Kestrelhaven did not play" ;; esac
        if [ "$m" != self ]; then
            if [ "$result" = 1/2-1/2 ]; then SCORE_D[$m]=$(( ${SCORE_D[$m]:-0} + 1 ))
            elif { [ "$result" = 1-0 ] && [[ $white == Kestrelhaven* ]]; } || { [ "$result" = 0-1 ] && [[ $black == Kestrelhaven* ]]; }; then
                SCORE_W[$m]=$(( ${SCORE_W[$m]:-0} + 1 ))
            else SCORE_L[$m]=$(( ${SCORE_L[$m]:-0} + 1 )); fi
        fi
    done < <(pgn_games "$pgn")
    [ "$n" -eq "${M_GAMES[$m]}" ] || fail "match $m: $n games in the PGN, expected ${M_GAMES[$m]}"
    [ "$m" = fen ] && check_set_up_games "$pgn" "${M_GAMES[$m]}"
    [ "$m" != self ] && echo "  Kestrelhaven: +${SCORE_W[$m]:-0} =${SCORE_D[$m]:-0} -${SCORE_L[$m]:-0}"
done
echo "--- $TOTAL games in $(( $(date +%s) - T0 )) s; PGN and logs in $ART"
if [ "$HAS_TC" = 1 ]; then
    [ -f "$SHOT" ] && echo "--- screenshot: $SHOT" || fail "no screenshot was written"
fi
if [ "$FAILS" -ne 0 ]; then
    echo "===== $FAILS failure(s) ====="
    exit 1
fi
echo "===== all games ended properly ====="
exit 0
