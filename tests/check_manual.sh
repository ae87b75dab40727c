#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the manual page: it reads without a troff warning in a C locale, it has the sections a
# manual page owes its reader, and it names every option the program's --help lists.
#   check_manual.sh <built manual page> <program>
# Exits 77 (skipped) where man is not installed.
set -euo pipefail
page=${1:?usage: check_manual.sh <manual page> <program>}
program=${2:?usage: check_manual.sh <manual page> <program>}
command -v man >/dev/null || { echo "SKIP: man is not installed (package man-db)"; exit 77; }

failed=0
fail() { echo "FAIL: $*"; failed=1; }

warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "troff warnings in a C locale:"$'\n'"$warnings"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
    grep -qE "^\.SH \"?$section\"?$" "$page" || fail "no section $section"
done

# The options as the page's source spells them, with its \- made plain.
source_text=$(sed 's/\\-/-/g' "$page")
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$(mktemp -d)" "$program" --help)
options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
[ -n "$options" ] || fail "--help lists no option"
for option in $options; do
    grep -qF -- "$option" <<<"$source_text" || fail "the page does not name $option"
done
[ "$failed" -eq 0 ] && echo "manual page: no warnings, every section, all $(wc -w <<<"$options") options"
exit $failed
