#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the documents still say what the tree holds, and lists every breach:
#   - each relative link of a Markdown file names a file that exists and, after "#", one of its
#     headings (as GitHub makes anchors of them);
#   - the README's set-up names every Debian package that the scripts install (scripts/common.sh),
#     and bench/README.md the benchmarks' own.
# Exits 1 when something is wrong. Run by the tests (documents) and so by ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

problems=0
problem() {
    echo "documents: $*" >&2
    problems=$((problems + 1))
}

# The anchors of a Markdown file's headings: lower case, punctuation dropped, spaces made dashes.
anchors_of() {
    sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | while IFS= read -r heading; do
        heading=${heading,,}
        heading=$(sed -E 's/[^[:alnum:]_ -]//g; s/ /-/g' <<<"$heading")
        printf '%s\n' "$heading"
    done
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t documents < <(git ls-files --cached --others --exclude-standard -- '*.md' | sort -u)
else
    mapfile -t documents < <(find . -path './build*' -prune -o -name '*.md' -print | sed 's|^\./||' | sort)
fi

for document in "${documents[@]}"; do
    [ -f "$document" ] || continue
    folder=$(dirname "$document")
    # Links outside code spans and blocks are what a reader follows; a code block is skipped.
    while IFS= read -r target; do
        case "$target" in http://* | https://* | mailto:*) continue ;; esac
        path=${target%%#*}
        anchor=
        [[ "$target" == *"#"* ]] && anchor=${target#*#}
        if [ -n "$path" ]; then
            file="$folder/$path"
        else
            file=$document
        fi
        if [ ! -e "$file" ]; then
            problem "$document links to $target, which does not exist"
            continue
        fi
        if [ -n "$anchor" ] && ! grep -qxF -- "$anchor" <<<"$(anchors_of "$file")"; then
            problem "$document links to $target: $path has no such heading"
        fi
    done < <(awk '/^```/ { code = !code; next } !code' "$document" | grep -oE '\]\([^) ]+\)' | sed -E 's/^\]\((.*)\)$/\1/' || true)
done

# The packages the scripts install, as the documents name them.
source scripts/common.sh
for list in $(compgen -A variable | grep '_PACKAGES$' | grep -vx BENCH_PACKAGES); do
    declare -n packages=$list
    for package in "${packages[@]}"; do
        grep -qE "(^|[ \`])$package([ \`]|$)" README.md \
            || problem "README.md's set-up does not name $package, which scripts/common.sh installs ($list)"
    done
    unset -n packages
done
for package in "${BENCH_PACKAGES[@]}"; do
    grep -qE "(^|[ \`(,])$package([ \`),]|$)" bench/README.md || problem "bench/README.md does not name $package, which ./bench.sh installs"
done

if [ "$problems" -gt 0 ]; then
    echo "documents: $problems problems" >&2
    exit 1
fi
echo "documents: ${#documents[@]} files, their links and the packages they name are in order"
