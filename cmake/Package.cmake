# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, written by package.sh with cpack: the install rules of Install.cmake under
# /usr. Its dependencies are what dpkg-shlibdeps finds the program linked against, plus what the
# program only loads while it runs.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME paltsekhod)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Paltsekhod developers <paltsekhod@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plugin of Qt, the SQLite driver of Qt SQL for the statistics and its
# PostgreSQL driver for a class's server, and Liberation Sans, the face whose metrics the
# windows' fixed places are made for. QtKeychain's library is found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, fonts-liberation")
# Qt's dialogs in Russian, the sounds and their PulseAudio output and the desktop's sound
# settings, and the dictionaries of the adaptive practice.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, sound-theme-freedesktop, libcanberra-pulse, gsettings-desktop-schemas, hunspell-ru, hunspell-en-us")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch-typing tutor for Russian and English")
# The synopsis above is the first line of the Description field; cpack indents these lines
# below it and writes an empty line as Debian's " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Paltsekhod (Пальцеход) teaches touch typing. An exercise is a list of lines
typed one by one into an input field: every key is checked, a wrong key is
announced and counted and starts the line again, and a finished pass reports
the errors. Starter exercises for the Russian and the English layout are
included, and an editor composes new ones.

Each user keeps their current exercise, settings, statistics and exercises
in their own data folder, ~/.local/share/paltsekhod.")

include(CPack)
