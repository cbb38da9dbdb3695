#!/usr/bin/env bash
# Checks that every include of the engine's sources points down the layers: frontend over
# search over book and eval over board, the system's calls (platform) beneath them all, and
# inside each subsystem the rooms below. Each room is a folder (with its sub-folders, unless a
# sub-folder is a room of its own) and may include only the rooms on its line. Programs, tools,
# benchmarks, fuzz targets and tests sit above everything and are not checked. Usage: check_layers.sh
set -uo pipefail
cd "$(dirname "$0")/.."

# room              the rooms it may include (itself always)
rooms='
platform
board
board/strong        board
settings            board
eval                board
book/files
book/pgn            board
book/own            board book/files book/pgn
book/polyglot       board settings book/files book/pgn book/own
book                board settings book/files book/own book/polyglot
search              board settings eval book book/own
search/classic      board settings eval search
search/strong/evaluation/network board
search/strong/syzygy board platform search board/strong
search/strong       platform board settings book/files search board/strong search/strong/evaluation/network search/strong/syzygy
search/registry     board eval search search/classic search/strong search/strong/syzygy
frontend            platform board settings eval book book/files book/own book/pgn book/polyglot search board/strong
learn               board settings eval book book/files book/own book/pgn book/polyglot search search/classic search/strong board/strong search/strong/evaluation/network search/strong/syzygy frontend
'

declare -A allowed
names=()
while read -r room below; do
    [ -n "$room" ] || continue
    names+=("$room")
    allowed[$room]=" $room $below "
done <<<"$rooms"

# The room of a path: the longest room name that is a folder prefix of it, or "" for none.
room_of() {
    local path=$1 best="" r
    for r in "${names[@]}"; do
        case $path in "$r"/*) [ ${#r} -gt ${#best} ] && best=$r ;; esac
    done
    printf '%s' "$best"
}

bad=0
checked=0
while IFS= read -r file; do
    from=$(room_of "$file")
    [ -n "$from" ] || continue
    checked=$((checked + 1))
    while IFS= read -r line; do
        target=${line#*\"}
        target=${target%%\"*}
        to=$(room_of "$target")
        [ -n "$to" ] || continue
        case ${allowed[$from]} in
            *" $to "*) ;;
            *)
                echo "$file ($from) includes $target ($to): not a room below $from"
                bad=$((bad + 1))
                ;;
        esac
    done < <(grep -E '^#include "' "$file")
done < <(find "${names[@]}" \( -name '*.cpp' -o -name '*.h' \) -type f 2>/dev/null | sort -u)

if [ "$bad" -gt 0 ]; then
    echo "$bad include(s) point up or sideways; the rooms and their edges are listed in $0"
    exit 1
fi
echo "All includes of $checked sources point down the layers."
