#!/usr/bin/env bash
# Rebuild data/book/openings.pgn from tools/openings.txt.
#
# tools/openings.txt holds one opening line per row: `ECO|Name|movetext`,
# where the movetext is plain SAN with `N.` before White's moves only
# (e.g. `1. e4 e5 2. Nf3 Nc6`). Blank rows and rows starting with `#` are
# skipped. Each row becomes one game with a minimal tag section and result
# `*`; the movetext is wrapped at 79 columns.
#
# With pgn-extract installed (/usr/games/pgn-extract), every line is then
# replayed: the script fails if a move is illegal or if pgn-extract had to
# rewrite any move token (missing `x`, `+` or disambiguation).
#
# Usage: tools/make_openings_pgn.sh       (run from anywhere)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$here/tools/openings.txt"
out="$here/data/book/openings.pgn"
pgnx=/usr/games/pgn-extract

mkdir -p "$(dirname "$out")"
awk -F'|' '
    /^[[:space:]]*$/ || /^#/ { next }
    NF != 3 { printf "%s:%d: expected ECO|Name|moves\n", FILENAME, NR > "/dev/stderr"; bad = 1; exit 1 }
    {
        eco = $1; name = $2; moves = $3
        gsub(/"/, "\\\"", name)
        sub(/[[:space:]]+$/, "", moves)
        if (moves in seen) {
            printf "%s:%d: duplicate of line %d\n", FILENAME, NR, seen[moves] > "/dev/stderr"; bad = 1; exit 1
        }
        seen[moves] = NR
        printf "[Event \"Kestrelhaven openings\"]\n[Site \"-\"]\n[Date \"????.??.??\"]\n"
        printf "[Round \"-\"]\n[White \"-\"]\n[Black \"-\"]\n[Result \"*\"]\n"
        printf "[ECO \"%s\"]\n[Opening \"%s\"]\n\n", eco, name
        n = split(moves " *", tok, /[[:space:]]+/)
        line = ""
        for (i = 1; i <= n; i++) {
            if (tok[i] == "") continue
            if (line == "") line = tok[i]
            else if (length(line) + 1 + length(tok[i]) <= 79) line = line " " tok[i]
            else { print line; line = tok[i] }
        }
        print line
        print ""
    }
    END { if (bad) exit 1 }
' "$src" > "$out.tmp"
mv "$out.tmp" "$out"
games=$(grep -c '^\[Event ' "$out")
echo "wrote $out ($games games)"

if [ ! -x "$pgnx" ]; then
    echo "pgn-extract not found; skipping the legality check" >&2
    exit 0
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$pgnx" -s -C -N -V --nosetuptags -pl1 -w80 -o "$tmp/check.pgn" "$out" 2> "$tmp/log" || true
if [ -s "$tmp/log" ]; then
    cat "$tmp/log" >&2
    echo "pgn-extract reported problems" >&2
    exit 1
fi
checked=$(grep -c '^\[Event ' "$tmp/check.pgn" || true)
if [ "$checked" != "$games" ]; then
    echo "pgn-extract kept $checked of $games games" >&2
    exit 1
fi
# Compare the move tokens: pgn-extract writes fully correct SAN.
tokens() { grep -v '^\[' "$1" | tr -s ' \n' '\n\n' | grep -v '^$'; }
if ! diff <(tokens "$out") <(tokens "$tmp/check.pgn") > "$tmp/diff"; then
    cat "$tmp/diff" >&2
    echo "pgn-extract rewrote some move tokens; fix tools/openings.txt" >&2
    exit 1
fi
long=$(tokens "$out" | awk 'length > 7' | head -n 1)
if [ -n "$long" ]; then
    echo "move token longer than 7 characters: $long" >&2
    exit 1
fi
echo "pgn-extract: all $games lines legal, move tokens unchanged"
