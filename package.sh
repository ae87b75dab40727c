#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program in release mode and writes the Debian package
# paltsekhod_<version>_<arch>.deb into this folder (PACKAGE_OUTPUT names another).
# PACKAGE_BUILD names the build directory, build-package by default; it is reused.
# PALTSEKHOD_WERROR=ON makes compiler warnings errors, as test.sh's check of the package does.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

PACKAGE_BUILD=${PACKAGE_BUILD:-build-package}
PACKAGE_OUTPUT=${PACKAGE_OUTPUT:-$PWD}

install_missing "${PROGRAM_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

# Debian's hardening flags: stack protector, fortified functions, read-only relocations bound
# at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Given on every configure, since a build directory that is reused keeps its first flags.
cmake -S . -B "$PACKAGE_BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" \
    "-DCMAKE_MODULE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" \
    -DPALTSEKHOD_TESTS=OFF -DPALTSEKHOD_BENCH=OFF -DPALTSEKHOD_DEBIAN_PACKAGE=ON \
    -DPALTSEKHOD_WERROR="${PALTSEKHOD_WERROR:-OFF}" >/dev/null
cmake --build "$PACKAGE_BUILD" -j"$(build_jobs)"

mkdir -p "$PACKAGE_OUTPUT"
# The owner and group of every file in the package are root's whoever builds it; files the
# build tree did not make (a umask of 002) still get the usual modes.
(umask 022 && cd "$PACKAGE_BUILD" && cpack -G DEB -B "$PWD/cpack" >/dev/null)
package=$(ls "$PACKAGE_BUILD"/cpack/paltsekhod_*.deb)
mv -f "$package" "$PACKAGE_OUTPUT/"
echo "Wrote $PACKAGE_OUTPUT/$(basename "$package")"
