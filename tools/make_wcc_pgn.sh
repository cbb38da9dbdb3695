#!/usr/bin/env bash
# Rebuild data/book/wcc-1886-1985.pgn: every World Championship match game
# from 1886 to 1985, as shipped in Debian's python3-networkx package
# (examples/drawing/chess_masters_WCC.pgn.bz2, BSD-3-clause, see
# data/book/NOTICE.networkx), rewritten by pgn-extract into the plain PGN
# subset the book compiler reads: no comments, NAGs or variations, LF line
# ends, `N.` before White's moves only, and no games without moves.
#
# Usage: tools/make_wcc_pgn.sh            (run from anywhere; needs apt)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/data/book/wcc-1886-1985.pgn"
pgnx=/usr/games/pgn-extract

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if [ ! -x "$pgnx" ]; then
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y pgn-extract
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# apt-get download writes into the current directory; _apt must be able to
# write there when run as root.
chmod 777 "$tmp"
(cd "$tmp" && apt-get download python3-networkx) || {
    as_root apt-get update
    (cd "$tmp" && apt-get download python3-networkx)
}
deb="$(ls "$tmp"/python3-networkx_*.deb | head -n 1)"
dpkg-deb -x "$deb" "$tmp/root"

src="$tmp/root/usr/share/doc/python3-networkx/examples/drawing/chess_masters_WCC.pgn.bz2"
bunzip2 -c "$src" > "$tmp/wcc-raw.pgn"

mkdir -p "$(dirname "$out")"
"$pgnx" -s -C -N -V -D --nosetuptags -pl1 -w80 -o "$tmp/wcc.pgn" "$tmp/wcc-raw.pgn"
mv "$tmp/wcc.pgn" "$out"

echo "wrote $out ($(grep -c '^\[Event ' "$out") games) from $(basename "$deb")"
