#!/usr/bin/env bash
# Installs the packages of tools/packages.txt that this machine lacks: directly as root, through
# sudo when it needs no password, and otherwise prints the one apt-get line that would do it and
# fails, so that nothing half-prepared goes on to build. Then the match runner's npm package
# (chess.js) from its lockfile, where npm is installed and it is missing.
set -euo pipefail
list="$(dirname "$0")/packages.txt"
match="$(dirname "$0")/match"

install_match_runner() {
    [ -d "$match/node_modules/chess.js" ] && return 0
    if ! command -v npm >/dev/null 2>&1; then
        echo "setup: no npm; the match runner needs (cd tools/match && npm ci)" >&2
        return 0
    fi
    echo "setup: installing the match runner's chess.js (npm ci)"
    (cd "$match" && npm ci --no-audit --no-fund --loglevel=error)
}

# Every line's first word, without the comments.
mapfile -t packages < <(sed -e 's/#.*//' "$list" | awk 'NF { print $1 }')

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "setup: not a Debian system; make sure these are installed: ${packages[*]}" >&2
    install_match_runner
    exit 0
fi
missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    install_match_runner
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
else
    echo "setup: missing packages; install them with:" >&2
    echo "sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
install_match_runner
