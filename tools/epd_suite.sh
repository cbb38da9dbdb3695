#!/usr/bin/env bash
# Runs an EPD suite through the engine's UCI driver with polyglot's epd-test as the client, and
# prints polyglot's line per position and its score. A figure, not a verdict on strength: the
# exit status only says whether the client got an answer for every position.
#
# Usage: epd_suite.sh ENGINE [EPD] [SECONDS]
#   ENGINE   the kestrelhaven binary
#   EPD      the suite (default: tests/data/tactics.epd), positions with bm and id
#   SECONDS  polyglot's -max-time per position (default 2)
set -u
if [ $# -lt 1 ]; then
    echo "usage: $0 ENGINE [EPD] [SECONDS]" >&2
    exit 2
fi
ENGINE=$(readlink -f "$1")
EPD=$(readlink -f "${2:-$(dirname "$0")/../tests/data/tactics.epd}")
SECONDS_PER=${3:-2}
POLYGLOT=$(command -v polyglot || echo /usr/games/polyglot)
[ -x "$POLYGLOT" ] || { echo "polyglot not found (tools/setup.sh installs it)" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# In a folder of its own, so that polyglot's files and the engine's fall-backs stay there.
out="$WORK/epd-test.out"
(cd "$WORK" && "$POLYGLOT" -noini -ec "$ENGINE" -ed "$WORK" epd-test -epd "$EPD" -max-time "$SECONDS_PER" \
    -min-time 0 -depth-delta 2) >"$out" 2>&1
cat "$out"

positions=$(grep -c ' bm ' "$EPD")
answered=$(grep -Ec '^ *[0-9]+: .* pv ' "$out")
if [ "$answered" -ne "$positions" ] || ! grep -q '^score=' "$out"; then
    echo "epd_suite: polyglot reported $answered of $positions positions" >&2
    exit 1
fi
