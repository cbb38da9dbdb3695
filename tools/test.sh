#!/usr/bin/env bash
# Builds the engine and runs every test: the Release build with all labels, the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and short fuzz runs. Installs the
# packages it needs first (tools/packages.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash tools/setup.sh
# Debian puts xboard, fairymax and pgn-extract in /usr/games, which root's PATH lacks.
export PATH="$PATH:/usr/games"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKH_SANITIZE=ON
cmake --build build-san -j "$jobs"
# The deep perft, the GUI matches and the fresh Release build prove nothing more under the
# sanitizers and take long there.
ctest --test-dir build-san --output-on-failure -j "$jobs" -LE "slow|gui|soak|valgrind|install"

if command -v clang++ >/dev/null 2>&1; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKH_FUZZ=ON -DKH_TESTS=OFF
  cmake --build build-fuzz -j "$jobs"
  ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz
fi
