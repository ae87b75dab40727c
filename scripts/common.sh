# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh, test.sh and bench.sh: installs the Debian packages that are missing.

# Packages the program needs to build and run: word processor documents are opened with
# libzip; the beep is the sound theme's bell, played by the sound server through libcanberra
# as the desktop's sound settings say (read through GSettings);
# the statistics are kept in SQLite and drawn with Qt
# Charts (whose build files need the OpenGL module); the training exercises take their words
# from the Hunspell dictionaries. A class's server is reached through Qt SQL's PostgreSQL driver,
# and a typed password is kept in the desktop's secret store through QtKeychain.
PROGRAM_PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-translations-l10n fonts-liberation
    libzip-dev libcanberra-dev sound-theme-freedesktop libcanberra-pulse libglib2.0-dev gsettings-desktop-schemas libqt6sql6-sqlite libsqlite3-dev qt6-charts-dev libqt6opengl6-dev
    hunspell-ru hunspell-en-us libqt6sql6-psql qtkeychain-qt6-dev)
# Packages package.sh needs to write the Debian package: dpkg-shlibdeps and the file utility
# that cpack uses to find the program's libraries.
PACKAGE_PACKAGES=(dpkg-dev file)
# The tests of the class start a PostgreSQL server of their own (test.sh, bench.sh).
SERVER_TEST_PACKAGES=(postgresql)
# Packages bench.sh needs: Google Benchmark for the table, and for the measurements from outside
# an X server of its own (Xvfb) and the X libraries that send keys (XTest) and see pixels drawn
# (DAMAGE).
BENCH_PACKAGES=(libbenchmark-dev xvfb libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev)
# The check of the sources' format over the whole tree (test.sh): clang-format and the list of
# the tree's files.
FORMAT_CHECK_PACKAGES=(clang-format git)
# The faces the window tests are run with, each alone (scripts/font-matrix.sh); the tests' own
# font is Liberation Sans, of fonts-liberation above.
FONT_TEST_PACKAGES=(fonts-dejavu-core fonts-noto-core)
# Packages the checks of the Debian package and of the manual page need (test.sh).
PACKAGE_CHECK_PACKAGES=(lintian appstream desktop-file-utils man-db)
# Packages scripts/make-word-tables.sh needs to rebuild the training's word tables: Python and the
# Hunspell library, through which every word form is checked against the dictionaries.
WORD_TABLE_PACKAGES=(python3 libhunspell-dev hunspell-ru hunspell-en-us)

install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root: run this as root or install sudo." >&2; exit 1; }
        sudo=(sudo)
    fi
    echo "Installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# PALTSEKHOD_JOBS caps the parallel jobs, for machines that build several trees at once.
build_jobs() { echo "${PALTSEKHOD_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
