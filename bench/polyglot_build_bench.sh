#!/usr/bin/env bash
# Side by side: Debian's polyglot make-book and kestrelhaven-book on one large PGN file, made in
# /tmp from the project's game collections repeated to at least a million games. Prints the
# wall time, the games per second and the peak memory of each, and whether the books are the
# same bytes. Usage: bench/polyglot_build_bench.sh BUILD_DIR [GAMES] [THREADS...], where a
# THREADS of "default" runs the tool without --threads (1, default and nproc when none are given).
set -euo pipefail
build=${1:-build}
games=${2:-1000000}
shift $(( $# > 2 ? 2 : $# )) || true
threads=("$@")
[ ${#threads[@]} -gt 0 ] || threads=(1 default "$(nproc)")
here=$(cd "$(dirname "$0")/.." && pwd)
tool=$(cd "$build" && pwd)/play/kestrelhaven-book
work=$(mktemp -d /tmp/kh-book-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

sources=("$here/data/book/wcc-1886-1985.pgn" "$here/data/book/openings.pgn")
for f in "$here/../shared/data/scid-eco.pgn" "$here/../shared/data/lichess-chess-openings.pgn"; do
  [ -f "$f" ] && sources+=("$f")
done
cat "${sources[@]}" > "$work/set.pgn"
per_set=$(grep -c '^\[Event ' "$work/set.pgn")
copies=$(( (games + per_set - 1) / per_set ))
for _ in $(seq "$copies"); do cat "$work/set.pgn"; done > "$work/big.pgn"
total=$(( per_set * copies ))
echo "input: $total games ($copies copies of ${#sources[@]} collections), $(du -h "$work/big.pgn" | cut -f1)"

# name, command...: prints seconds and peak kilobytes.
measure() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null 2>&1
  read -r seconds kbytes < "$work/time"
  printf '%-34s %8.2f s %10.0f games/s %8d MB peak\n' "$name" "$seconds" \
         "$(echo "$total / $seconds" | bc -l)" $(( kbytes / 1024 ))
}

measure "polyglot make-book" /usr/games/polyglot make-book -pgn "$work/big.pgn" -bin "$work/polyglot.bin"
for t in "${threads[@]}"; do
  if [ "$t" = default ]; then
    measure "kestrelhaven-book (default threads)" "$tool" build --quiet -o "$work/ours-$t.bin" "$work/big.pgn"
  else
    measure "kestrelhaven-book --threads $t" "$tool" build --quiet --threads "$t" -o "$work/ours-$t.bin" "$work/big.pgn"
  fi
  if cmp -s "$work/polyglot.bin" "$work/ours-$t.bin"; then echo "  same bytes as polyglot"; else echo "  BOOKS DIFFER"; fi
done
