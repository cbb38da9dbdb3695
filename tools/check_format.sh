#!/usr/bin/env bash
# Checks every C++ source of the project against .clang-format and names each file that differs,
# with the command that fixes it. Usage: check_format.sh [CLANG_FORMAT]
set -uo pipefail
cd "$(dirname "$0")/.."
clang_format=${1:-clang-format}

mapfile -t files < <(find board eval search book frontend learn tests bench tools fuzz \
                         \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
bad=()
for f in "${files[@]}"; do
    "$clang_format" --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format says (${#bad[@]} of ${#files[@]} files):"
    printf '  %s\n' "${bad[@]}"
    echo "Fix with: $clang_format -i ${bad[*]}"
    exit 1
fi
echo "All ${#files[@]} sources formatted."
