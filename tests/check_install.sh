#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built program with cmake --install twice, into the user's own prefix and into one
# for every user, and asks each copy where it keeps the user's files: the first beside itself,
# the second in the user's data folder, whoever runs it (root too).
#   check_install.sh <build folder>
set -euo pipefail
build=${1:?usage: check_install.sh <build folder>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home"

failed=0
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=1; fi
}
# The help names the folder of the files; it needs no display.
folder_of() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME HOME="$home" "$1" --help
}

HOME=$home cmake --install "$build" --prefix "$home/.local" >/dev/null
check "a per-user install has no marker" test ! -e "$home/.local/lib/paltsekhod/shared-install"
check "a per-user install keeps the files beside itself" \
    grep -qF "$home/.local/lib/paltsekhod/" <<<"$(folder_of "$home/.local/bin/paltsekhod")"

HOME=$home cmake --install "$build" --prefix "$work/usr" >/dev/null
check "an install for every user has the marker" test -f "$work/usr/lib/paltsekhod/shared-install"
check "an install for every user keeps the files in the user's data folder" \
    grep -qF "$home/.local/share/paltsekhod/" <<<"$(folder_of "$work/usr/bin/paltsekhod")"
check "and writes nothing beside itself" test ! -e "$work/usr/lib/paltsekhod/Settings.ini"

# A copy of the installed folder, without its marker, is a folder of its own again.
cp -r "$work/usr/lib/paltsekhod" "$work/copy"
rm "$work/copy/shared-install"
check "a copied folder keeps the files beside itself" \
    grep -qF "$work/copy/" <<<"$(folder_of "$work/copy/paltsekhod")"
exit $failed
