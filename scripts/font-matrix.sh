#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the window tests once for each of the common desktop faces, with fontconfig seeing that
# face alone: the tests bring their own font, so none of them may depend on what the machine has.
#   scripts/font-matrix.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
build=${1:-build}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for face in dejavu liberation noto; do
    folder=/usr/share/fonts/truetype/$face
    [ -d "$folder" ] || { echo "font-matrix: $folder is missing (install ${FONT_TEST_PACKAGES[*]})" >&2; exit 1; }
    mkdir -p "$work/$face/cache"
    cat >"$work/$face/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$folder</dir>
  <cachedir>$work/$face/cache</cachedir>
</fontconfig>
CONF
    echo "Window tests with the fonts of $folder alone"
    FONTCONFIG_FILE="$work/$face/fonts.conf" QT_QPA_PLATFORM=offscreen \
        ctest --test-dir "$build" -L window --output-on-failure -j"$(build_jobs)" || status=1
done
exit $status
