#!/usr/bin/env bash
# Installs the packages of tools/packages.txt that this machine lacks: directly as root, through
# sudo when it needs no password, and otherwise prints the one apt-get line that would do it and
# fails, so that nothing half-prepared goes on to build.
set -euo pipefail
list="$(dirname "$0")/packages.txt"

# Every line's first word, without the comments.
mapfile -t packages < <(sed -e 's/#.*//' "$list" | awk 'NF { print $1 }')

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "setup: not a Debian system; make sure these are installed: ${packages[*]}" >&2
    exit 0
fi
missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
