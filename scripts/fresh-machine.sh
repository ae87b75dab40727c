#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the project as a newcomer would, on a machine that has nothing yet: makes a minimal
# Debian 12 root with debootstrap, clones this repository into it and runs the README's commands
# there (./test.sh, ./package.sh); then installs the package into a second fresh root and starts
# the program once as an ordinary user under Xvfb.
#   scripts/fresh-machine.sh [--full] [work folder]
#     --full        ./test.sh with the sanitizers and fuzzers too (slow); ./test.sh --quick otherwise
#     work folder   where the roots are made, /var/tmp/paltsekhod-fresh by default; emptied first
# Needs root (debootstrap and chroot). MIRROR names the Debian mirror; by default it is the one
# apt uses here. Only committed work is tried: the root gets a clone of HEAD.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

test_mode=--quick
case "${1:-}" in
    --full) test_mode=""; shift ;;
    --*) echo "usage: $0 [--full] [work folder]" >&2; exit 2 ;;
esac
work=${1:-/var/tmp/paltsekhod-fresh}
[ "$(id -u)" -eq 0 ] || { echo "$0 makes roots with debootstrap and chroot: run it as root." >&2; exit 1; }
install_missing debootstrap git

# The mirror apt uses here, from a deb822 sources file or the one-line form.
find_mirror() {
    local uri
    uri=$(sed -n 's/^URIs: *\([^ ]*\/debian\)\/\?$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
    [ -n "$uri" ] || uri=$(sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\/debian\)\/\? .*/\2/p' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -n1)
    echo "${uri:-http://deb.debian.org/debian}"
}
mirror=${MIRROR:-$(find_mirror)}

mounted=()
cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

# What a program inside the root needs of the running system: processes, devices, the name
# server.
enter() {
    local root=$1
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    for place in proc sys dev dev/pts; do
        mount --bind "/$place" "$root/$place"
        mounted+=("$root/$place")
    done
}

step() { echo; echo "=== $*"; }

rm -rf "$work"
mkdir -p "$work/cache"
step "A minimal Debian 12 root from $mirror"
debootstrap --variant=minbase --cache-dir="$work/cache" bookworm "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log"; exit 1; }
cp -a "$work/base" "$work/build-root"
cp -a "$work/base" "$work/run-root"

step "The README's commands in a fresh root"
build_root=$work/build-root
enter "$build_root"
git clone -q --no-hardlinks "$PWD" "$build_root/root/paltsekhod"
status=0
chroot "$build_root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    PALTSEKHOD_JOBS="$(build_jobs)" /bin/bash -c "cd /root/paltsekhod && ./test.sh $test_mode && ./package.sh" ||
    status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: ./test.sh $test_mode or ./package.sh failed in the fresh root ($status)"
    exit 1
fi
package=$(ls "$build_root"/root/paltsekhod/paltsekhod_*.deb)
echo "Built $(basename "$package")"

step "The package installed in another fresh root, started by an ordinary user"
run_root=$work/run-root
enter "$run_root"
cp "$package" "$run_root/tmp/"
in_run_root() {
    chroot "$run_root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
in_run_root apt-get update -qq
in_run_root apt-get install -y -qq "/tmp/$(basename "$package")" xvfb >"$work/install.log" 2>&1 ||
    { tail -n 20 "$work/install.log"; exit 1; }
in_run_root useradd --create-home pupil
# Started once on an X server of its own, which picks a free display; alive after a few seconds
# means it came up. Its files go to the pupil's data folder, none to the program's.
in_run_root su pupil -c 'cd && { Xvfb -displayfd 3 -nolisten tcp 3>display 2>xvfb.log & x=$!; } &&
    for i in $(seq 50); do [ -s display ] && break; sleep 0.2; done &&
    { DISPLAY=:$(cat display) paltsekhod >paltsekhod.log 2>&1 & p=$!; } && sleep 8;
    alive=0; kill -0 $p 2>/dev/null && alive=1; kill $p 2>/dev/null; sleep 1; kill $x;
    cat paltsekhod.log; [ $alive = 1 ] && test -d .local/share/paltsekhod/exercises' ||
    { echo "FAIL: the installed program did not start for an ordinary user"; exit 1; }
help_status=0
in_run_root su pupil -c 'paltsekhod --help >/dev/null' || help_status=$?
[ "$help_status" -eq 0 ] || { echo "FAIL: paltsekhod --help exits $help_status without a display"; exit 1; }
in_run_root dpkg -L paltsekhod >"$work/package-files"
stray=$(find "$run_root/usr/lib/paltsekhod" -type f | sed "s|^$run_root||" | grep -vxFf "$work/package-files" || true)
[ -z "$stray" ] || { echo "FAIL: files written beside the installed program:"; echo "$stray"; exit 1; }
echo
echo "fresh-machine: ./test.sh $test_mode and ./package.sh passed on a fresh root; the package installs and starts."
