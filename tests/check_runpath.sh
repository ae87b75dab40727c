#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the dynamic section of every ELF file given and of every one found under the folders
# given: a RUNPATH or RPATH may hold only the file's own folder ($ORIGIN) or folders inside it.
# An empty entry is the current folder, and any other folder is one the program does not own:
# a library placed there would be loaded in place of the system's.
set -euo pipefail

if ! command -v readelf >/dev/null; then
    echo "SKIP: readelf is not installed."
    exit 77
fi

checked=0
failed=0
check_file() {
    local file=$1
    checked=$((checked + 1))
    local paths
    paths=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
    [ -n "$paths" ] || return 0
    local path entry
    while IFS= read -r path; do
        # Every entry, empty ones included (a leading, trailing or doubled colon).
        local rest="$path:" empty_said=
        while [ -n "$rest" ]; do
            entry=${rest%%:*}
            rest=${rest#*:}
            case $entry in
            '')
                if [ -z "$empty_said" ]; then
                    echo "FAIL: $file: empty entries in [$path], read as the current folder"
                    failed=$((failed + 1))
                    empty_said=1
                fi
                ;;
            '$ORIGIN' | '${ORIGIN}') ;;
            '$ORIGIN/'* | '${ORIGIN}/'*)
                if [[ $entry == *..* ]]; then
                    echo "FAIL: $file: $entry leaves the program's folder"
                    failed=$((failed + 1))
                fi
                ;;
            *) echo "FAIL: $file: $entry is outside the program's folder"; failed=$((failed + 1)) ;;
            esac
        done
    done <<<"$paths"
}

is_elf() { [ "$(head -c 4 "$1" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; }

for target in "$@"; do
    if [ -d "$target" ]; then
        while IFS= read -r -d '' file; do
            if is_elf "$file"; then check_file "$file"; fi
        done < <(find "$target" -type f -print0)
    elif [ -f "$target" ]; then
        check_file "$target"
    else
        echo "FAIL: $target does not exist"
        failed=$((failed + 1))
    fi
done

echo "runpath check: $checked files, $failed problems"
[ "$checked" -gt 0 ] && [ "$failed" -eq 0 ]
