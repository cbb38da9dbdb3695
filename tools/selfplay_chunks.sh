#!/usr/bin/env bash
# Self-play data, a chunk at a time, into data/selfplay/ with its manifest. Each chunk is
# games [k*GAMES, (k+1)*GAMES) of one seed, played by kestrelhaven-datagen and then sealed
# (counted, hashed and entered in the manifest) by kestrelhaven-data. Chunks in the manifest
# are never played again; an interrupted chunk goes on from its progress file. Run it again
# with the same arguments to resume, with a higher LAST to append.
#
#   tools/selfplay_chunks.sh PREFIX ENGINE SEED FIRST LAST [GAMES] [WORKERS] [NODES]
#     PREFIX   the chunks' name, e.g. gen1 (files gen1-s1-0000.khsp, ...)
#     ENGINE   the engine binary (its folder holds its ini; its network is its built-in one)
#     SEED     the datagen seed; FIRST..LAST the chunk numbers to make
# The tools come from build/learn unless KH_TOOLS names another folder; the manifest records
# KH_ENGINE_COMMIT (default: the checkout's HEAD) and KH_NETWORK (default: the built-in
# network's file name and the first 8 hex digits of its sha256).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 5 ] || { sed -n '2,16p' "$0" >&2; exit 2; }
prefix=$1 engine=$2 seed=$3 first=$4 last=$5 games=${6:-10000} workers=${7:-6} nodes=${8:-5000}
tools=${KH_TOOLS:-build/learn}
commit=${KH_ENGINE_COMMIT:-$(git rev-parse --short=7 HEAD 2>/dev/null || echo unknown)}
network=${KH_NETWORK:-strong.nnue:$(sha256sum data/network/strong.nnue | cut -c1-8)}
dir=data/selfplay
manifest=$dir/manifest.txt
mkdir -p "$dir"
for k in $(seq "$first" "$last"); do
  name=$(printf '%s-s%s-%04d.khsp' "$prefix" "$seed" "$k")
  if [ -f "$manifest" ] && grep -q "^chunk $name " "$manifest"; then continue; fi
  "$tools/kestrelhaven-datagen" --engine "$engine" --out "$dir/$name" --seed "$seed" --nodes "$nodes" \
    --first-game $((k * games)) --games "$games" --workers "$workers" --report 60
  "$tools/kestrelhaven-data" seal --chunk "$dir/$name" --manifest "$manifest" --engine "$commit" --network "$network"
done
