#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with package.sh in the folder given, lists what it holds and checks
# it: the program, the starter exercises, the menu entry, the AppStream entry, the manual page,
# the control fields, and no lintian error. Exits 77 (skipped) where Debian's tools are missing.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${1:?usage: check_package.sh <folder to build the package in>}

for tool in dpkg-deb lintian desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed, so the Debian package is not checked (./test.sh installs it)."
        exit 77
    fi
done

version=$(sed -n 's/^project(paltsekhod VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
arch=$(dpkg --print-architecture)
deb="$work/out/paltsekhod_${version}_${arch}.deb"
rm -rf "$work/out" "$work/root"
PACKAGE_BUILD="$work/build" PACKAGE_OUTPUT="$work/out" "$source_dir/package.sh"

passed=0
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
    fi
}

if [ ! -f "$deb" ]; then
    echo "FAIL: package.sh wrote no $(basename "$deb")"
    ls -l "$work/out" || true
    exit 1
fi

echo "== Files in $(basename "$deb")"
dpkg-deb -c "$deb"
listing=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
holds() { grep -qxF "./$1" <<<"$listing"; }

check "the program" holds usr/lib/paltsekhod/paltsekhod
check "the statistics window's module" holds usr/lib/paltsekhod/modules/paltsekhod-statistics.so
check "the link that starts it" holds "usr/bin/paltsekhod -> ../lib/paltsekhod/paltsekhod"
check "the menu entry" holds usr/share/applications/paltsekhod.desktop
check "the manual page" holds usr/share/man/man1/paltsekhod.1.gz
check "the copyright file" holds usr/share/doc/paltsekhod/copyright
check "the changelog" holds usr/share/doc/paltsekhod/changelog.gz
check "the scalable icon" holds usr/share/icons/hicolor/scalable/apps/paltsekhod.svg
for size in 16 32 48 64 128 256; do
    check "the ${size}px icon" holds "usr/share/icons/hicolor/${size}x${size}/apps/paltsekhod.png"
done

dpkg-deb -x "$deb" "$work/root"
root=$work/root
for exercise in "$source_dir"/exercises/*.txt; do
    name=$(basename "$exercise")
    check "starter exercise $name, as in the sources" cmp -s "$exercise" "$root/usr/lib/paltsekhod/exercises/$name"
done
check "the starter courent.txt is the Russian home row" \
    cmp -s "$source_dir/exercises/ru-1-home-row.txt" "$root/usr/lib/paltsekhod/courent.txt"

echo "== Library search paths"
check "no RUNPATH reaches outside the program's folder" "$source_dir/tests/check_runpath.sh" "$root"

echo "== Menu entry"
desktop=$root/usr/share/applications/paltsekhod.desktop
check "desktop-file-validate passes" desktop-file-validate "$desktop"
check "the menu starts the installed program" grep -qxF "Exec=/usr/lib/paltsekhod/paltsekhod" "$desktop"

echo "== AppStream entry"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
check "one AppStream file" test "${#metainfo[@]}" -eq 1 -a -f "${metainfo[0]}"
check "appstreamcli validate passes" appstreamcli validate --no-net "${metainfo[0]}"
check "it names this release" grep -q "<release version=\"$version\"" "${metainfo[0]}"
check "it launches the menu entry" grep -q '<launchable type="desktop-id">paltsekhod.desktop</launchable>' "${metainfo[0]}"
check "it has a Russian name" grep -q '<name xml:lang="ru">Пальцеход</name>' "${metainfo[0]}"
for element in content_rating project_license metadata_license screenshot; do
    check "it has $element" grep -q "<$element" "${metainfo[0]}"
done

echo "== Manual page and changelog"
man_page=$root/usr/share/man/man1/paltsekhod.1.gz
check "the manual page is compressed whole" gzip -t "$man_page"
check "the manual page names the program and version" \
    bash -c 'zcat "$1" | grep -q "^\.TH PALTSEKHOD 1 .*\"Paltsekhod $2\""' _ "$man_page" "$version"
check "the changelog's last entry is this version" \
    test "$(zcat "$root/usr/share/doc/paltsekhod/changelog.gz" | dpkg-parsechangelog -l - -S Version)" = "$version"

echo "== Control fields"
field() { dpkg-deb -f "$deb" "$1"; }
check "Package" test "$(field Package)" = paltsekhod
check "Version" test "$(field Version)" = "$version"
check "Architecture" test "$(field Architecture)" = "$arch"
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libqt6charts6 libqt6keychain1 libc6; do
    check "Depends names $library, found by dpkg-shlibdeps" grep -qE "(^|, )$library( |,|$)" <<<"$depends"
done
for package in qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql fonts-liberation; do
    check "Depends names $package" grep -qE "(^|, )$package( |,|$)" <<<"$depends"
done
for package in qt6-translations-l10n sound-theme-freedesktop libcanberra-pulse gsettings-desktop-schemas hunspell-ru hunspell-en-us; do
    check "Recommends names $package" grep -qE "(^|, )$package( |,|$)" <<<"$(field Recommends)"
done

echo "== The packaged program runs"
# Started from the extracted tree, which this user may write to (as root may write to /usr):
# an install for every user, it names the user's data folder all the same.
check "the marker of an install for every user" holds usr/lib/paltsekhod/shared-install
mkdir -p "$work/home"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$work/home" \
    "$root/usr/lib/paltsekhod/paltsekhod" --help 2>/dev/null || true)
check "--help names the user's data folder" grep -qF "$work/home/.local/share/paltsekhod/" <<<"$help"

echo "== lintian"
lintian_status=0
lintian_output=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
printf '%s\n' "$lintian_output"
check "lintian reports no error" test "$lintian_status" -eq 0
# Every warning that remains is explained in CONTRIBUTING.md.
while read -r tag; do
    [ -n "$tag" ] || continue
    check "CONTRIBUTING.md explains lintian's $tag" grep -qF "$tag" "$source_dir/CONTRIBUTING.md"
done < <(sed -n 's/^W: paltsekhod[^:]*: \([a-z0-9-]*\).*/\1/p' <<<"$lintian_output" | sort -u)

echo "package check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
