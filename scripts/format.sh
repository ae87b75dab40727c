#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Formats the C++ sources with the tree's .clang-format.
#   scripts/format.sh            the files changed since the branch left main (and uncommitted ones)
#   scripts/format.sh --all      every source file
#   scripts/format.sh --check    changes nothing; lists the changed files that are not formatted
#                                and exits 1 if there are any
set -euo pipefail
cd "$(dirname "$0")/.."

mode=changed
check=false
for argument in "$@"; do
    case "$argument" in
        --all) mode=all ;;
        --check) check=true ;;
        *) echo "usage: $0 [--all] [--check]" >&2; exit 2 ;;
    esac
done
command -v clang-format >/dev/null || { echo "clang-format is missing: apt-get install clang-format" >&2; exit 1; }

if [ "$mode" = all ]; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
    mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
fi
[ ${#files[@]} -eq 0 ] && exit 0

if $check; then
    unformatted=()
    for file in "${files[@]}"; do
        clang-format --style=file "$file" | cmp -s - "$file" || unformatted+=("$file")
    done
    [ ${#unformatted[@]} -eq 0 ] && exit 0
    printf 'not formatted: %s\n' "${unformatted[@]}" >&2
    exit 1
fi
clang-format --style=file -i "${files[@]}"
