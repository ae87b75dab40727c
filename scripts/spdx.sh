#!/usr/bin/env bash
# Puts the licence's SPDX line at the top of every source file, in the comment syntax of its kind:
#   // SPDX-License-Identifier: GPL-3.0-or-later          C++ sources and headers
#   # SPDX-License-Identifier: GPL-3.0-or-later           CMake, shell and Python files
#   <!-- SPDX-License-Identifier: GPL-3.0-or-later -->    Qt Designer forms (.ui)
# The line goes first, or right after a "#!" line, a Python coding line or an XML declaration,
# which must stay first.
#   scripts/spdx.sh            adds the line where it is missing; files that have one stay as they are
#   scripts/spdx.sh --check    changes nothing; lists the files without the line and exits 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."

LICENCE=GPL-3.0-or-later
# A file counts as marked when one of its first lines names an SPDX licence.
HEAD_LINES=3

check=false
case "${1:-}" in
    "") ;;
    --check) check=true ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

source_files() {
    local patterns=('*.cpp' '*.h' 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' '*.sh' '*.py' '*.ui')
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        # Tracked files and new ones not yet added, without what .gitignore leaves out (build folders).
        git ls-files --cached --others --exclude-standard -- "${patterns[@]}" | sort -u
    else
        find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \
            -o -name '*.cmake' -o -name '*.sh' -o -name '*.py' -o -name '*.ui' \) -print | sed 's|^\./||' | sort
    fi
}

spdx_line() {
    case "$1" in
        *.cpp | *.h) echo "// SPDX-License-Identifier: $LICENCE" ;;
        *.ui) echo "<!-- SPDX-License-Identifier: $LICENCE -->" ;;
        *) echo "# SPDX-License-Identifier: $LICENCE" ;;
    esac
}

is_marked() {
    head -n "$HEAD_LINES" -- "$1" | grep -q 'SPDX-License-Identifier:'
}

# Writes the file with the line inserted after the lines that must stay first; keeps its mode.
add_line() {
    local file=$1 line
    line=$(spdx_line "$file")
    local temporary
    temporary=$(mktemp "$file.spdx.XXXXXX")
    awk -v line="$line" '
        !done && FNR == 1 && /^#!/ { print; next }
        !done && FNR <= 2 && /^#.*coding[:=]/ { print; next }
        !done && FNR == 1 && /^<\?xml/ { print; next }
        !done { print line; done = 1 }
        { print }
        END { if (!done) print line }
    ' "$file" >"$temporary"
    chmod --reference="$file" "$temporary"
    mv -- "$temporary" "$file"
}

unmarked=()
while IFS= read -r file; do
    [ -f "$file" ] || continue
    is_marked "$file" || unmarked+=("$file")
done < <(source_files)

if $check; then
    [ ${#unmarked[@]} -eq 0 ] && exit 0
    printf 'no SPDX line: %s\n' "${unmarked[@]}" >&2
    echo "scripts/spdx.sh adds it" >&2
    exit 1
fi
for file in "${unmarked[@]}"; do
    add_line "$file"
done
[ ${#unmarked[@]} -eq 0 ] || echo "SPDX line added to ${#unmarked[@]} files"
