#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

install_missing "${PROGRAM_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALTSEKHOD_TESTS=OFF >/dev/null
cmake --build build -j"$(build_jobs)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show the window on: start ./run.sh from a desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    exit 1
fi

# A newcomer gets something to type at once; an exercise already in use is never replaced.
[ -e build/courent.txt ] || cp exercises/ru-1-home-row.txt build/courent.txt
exec build/paltsekhod
