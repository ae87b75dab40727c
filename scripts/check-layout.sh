#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the rules of the source layout that CONTRIBUTING.md states, and lists every breach:
#   - each lib/<name>/ builds exactly one target, named <name>, and its headers are in the
#     namespace <name>;
#   - each feature window's folder beside app/ builds a target of its own name; the only other
#     targets there are the ones named in ExtraTargets below, each with its reason;
#   - nothing under lib/ includes a header of app/ or of a window's folder, and no window's
#     folder includes a header of app/: includes run downwards only;
#   - no function hands a failure back through a QString it was given to fill: failures travel
#     as outcome::Result.
# Exits 1 when a rule is broken. Run by the tests (source_layout) and so by ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

# Targets a window's folder may build besides the one of its own name.
declare -A ExtraTargets=(
    # The window's code is compiled once, into an object library that the static library (for
    # the tests and the benchmarks) and the module the program loads (modules/paltsekhod-statistics.so)
    # are both made of.
    [statisticswindow]="statisticswindow_objects statisticswindow_module"
)

problems=0
problem() {
    echo "layout: $*" >&2
    problems=$((problems + 1))
}

# The targets a CMakeLists.txt defines, one a line; comments, aliases and imported targets left out.
targets_of() {
    sed -e 's/#.*//' "$1" \
        | grep -oE '\b(qt_)?add_(library|executable)\(\s*[A-Za-z0-9_]+[^)]*' \
        | grep -vE '\b(ALIAS|IMPORTED)\b' \
        | sed -E 's/^(qt_)?add_(library|executable)\(\s*([A-Za-z0-9_]+).*/\3/' || true
}

# The quoted includes of the files given, as "file:header" lines.
quoted_includes() {
    grep -HoE '^\s*#\s*include\s*"[^"]+"' "$@" 2>/dev/null | sed -E 's/:\s*#\s*include\s*"([^"]+)"/:\1/' || true
}

# The folders of the feature windows: every folder beside app/ with a CMakeLists.txt, but the
# tests and the benchmarks.
window_folders=()
for cmake in */CMakeLists.txt; do
    folder=${cmake%/CMakeLists.txt}
    case "$folder" in app | lib | tests | bench | cmake) continue ;; esac
    window_folders+=("$folder")
done

# lib/<name>/: one target named <name>, headers in namespace <name>.
for folder in lib/*/; do
    folder=${folder%/}
    name=${folder#lib/}
    if [ ! -f "$folder/CMakeLists.txt" ]; then
        problem "$folder has no CMakeLists.txt: each folder of lib/ is one target"
        continue
    fi
    mapfile -t targets < <(targets_of "$folder/CMakeLists.txt")
    if [ "${#targets[@]}" -ne 1 ] || [ "${targets[0]}" != "$name" ]; then
        problem "$folder builds ${targets[*]:-no target}; it must build one target, $name"
    fi
    for header in "$folder"/*.h; do
        [ -e "$header" ] || continue
        grep -qE "^\s*namespace\s+$name\b" "$header" || problem "$header is not in the namespace $name"
    done
done

# The windows' folders: a target of the folder's name, and no other but the ones allowed.
for folder in "${window_folders[@]}"; do
    mapfile -t targets < <(targets_of "$folder/CMakeLists.txt")
    allowed=" $folder ${ExtraTargets[$folder]:-} "
    found=false
    for target in "${targets[@]}"; do
        [ "$target" = "$folder" ] && found=true
        [[ "$allowed" == *" $target "* ]] || problem "$folder/ builds $target besides $folder (allowed in scripts/check-layout.sh only with a reason)"
    done
    $found || problem "$folder/ builds no target named $folder"
done

# Headers by name: those of lib/, and those of app/ and the windows (their forms' generated
# ui_*.h headers among them).
lib_headers=$(find lib -name '*.h' -printf '%f\n' | sort -u)
upper_headers() {
    for folder in "$@"; do
        find "$folder" -name '*.h' -printf '%f\n'
        find "$folder" -name '*.ui' -printf 'ui_%f\n' | sed 's/\.ui$/.h/'
    done | sort -u
}
app_headers=$(upper_headers app)
window_headers=$(upper_headers "${window_folders[@]}")

# An include that names a header of a folder above, and no header of lib/ of that name.
check_includes() {
    local above=$1 what=$2
    shift 2
    while IFS=: read -r file header; do
        [ -n "$file" ] || continue
        base=${header##*/}
        # A header beside the including file is its own folder's.
        [ -f "$(dirname "$file")/$header" ] && continue
        grep -qxF "$base" <<<"$above" || continue
        grep -qxF "$base" <<<"$lib_headers" && continue
        problem "$file includes $header, $what"
    done < <(quoted_includes "$@")
}
mapfile -t lib_files < <(find lib -name '*.h' -o -name '*.cpp' | sort)
check_includes "$app_headers" "a header of app/: lib/ must not reach up into the program" "${lib_files[@]}"
check_includes "$window_headers" "a header of a window: lib/ must not reach up into the windows" "${lib_files[@]}"
mapfile -t window_files < <(for folder in "${window_folders[@]}"; do find "$folder" -name '*.h' -o -name '*.cpp'; done | sort)
check_includes "$app_headers" "a header of app/: a window must not reach up into the program" "${window_files[@]}"

# Failures travel as outcome::Result: no function of the program's own code hands its reason
# back through a text it was given to fill (QString *error, QString &problem).
mapfile -t program_files < <(find lib app "${window_folders[@]}" -name '*.h' -o -name '*.cpp' | sort)
while IFS= read -r hit; do
    [ -n "$hit" ] && problem "${hit%%:*}:$(cut -d: -f2 <<<"$hit") fills a text with its failure: give outcome::Result instead"
done < <(grep -nE '([(,]|^)\s*QString\s*[*&]\s*[A-Za-z]*([Ee]rror|[Pp]roblem|[Rr]eason)[A-Za-z]*\s*[,)=]' "${program_files[@]}" \
    | grep -vE ':\s*//' | grep -v 'const QString' || true)

if [ "$problems" -gt 0 ]; then
    echo "layout: $problems problems (the rules are in CONTRIBUTING.md, Layout of the sources)" >&2
    exit 1
fi
echo "layout: ${#window_folders[@]} window folders and $(find lib -mindepth 1 -maxdepth 1 -type d | wc -l) libraries follow the rules"
