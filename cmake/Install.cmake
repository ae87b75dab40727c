# SPDX-License-Identifier: GPL-3.0-or-later
# The program lives in a folder of its own: <prefix>/lib/paltsekhod/ holds the program,
# exercises/, the starter courent.txt and the icon; <prefix>/bin/paltsekhod starts it. Installed
# into a prefix inside the installing user's home, such as ~/.local, the program keeps its files
# in that folder. Installed anywhere else (the Debian package, /usr, /usr/local) it is an install
# for every user: the marker file shared-install beside the program sends each user's files,
# root's too, to their own data folder, which takes its starter exercises and courent.txt from
# the program's folder.

set(PALTSEKHOD_INSTALL_DIR lib/paltsekhod)
set(PALTSEKHOD_ICON_SIZES 16 32 48 64 128 256)

# The starter exercises go beside the built program, where the open dialog starts. Only our own
# files are copied, and only when they change, so exercises the user saved there stay.
file(GLOB PALTSEKHOD_EXERCISES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/exercises/*.txt)
set(PALTSEKHOD_BUILT_EXERCISES)
foreach(source IN LISTS PALTSEKHOD_EXERCISES)
    get_filename_component(name ${source} NAME)
    set(built ${CMAKE_BINARY_DIR}/exercises/${name})
    add_custom_command(OUTPUT ${built}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${built}
        DEPENDS ${source}
        COMMENT "Copying exercise ${name}"
        VERBATIM)
    list(APPEND PALTSEKHOD_BUILT_EXERCISES ${built})
endforeach()
add_custom_target(paltsekhod_exercises DEPENDS ${PALTSEKHOD_BUILT_EXERCISES})
add_dependencies(paltsekhod paltsekhod_exercises)

install(TARGETS paltsekhod RUNTIME DESTINATION ${PALTSEKHOD_INSTALL_DIR})
# The statistics window's module, which the program looks for in modules/ beside itself (a
# folder of its own: no library folder for ldconfig). It is loaded, not run: no executable bit.
install(TARGETS statisticswindow_module LIBRARY DESTINATION ${PALTSEKHOD_INSTALL_DIR}/modules
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${PALTSEKHOD_EXERCISES} DESTINATION ${PALTSEKHOD_INSTALL_DIR}/exercises)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/paltsekhod.svg DESTINATION ${PALTSEKHOD_INSTALL_DIR})

# The launcher is a relative link, so the installed tree can be moved as a whole.
set(PALTSEKHOD_LAUNCHER ${CMAKE_BINARY_DIR}/packaging/bin/paltsekhod)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/bin)
file(CREATE_LINK ../${PALTSEKHOD_INSTALL_DIR}/paltsekhod ${PALTSEKHOD_LAUNCHER} SYMBOLIC)
install(FILES ${PALTSEKHOD_LAUNCHER} DESTINATION bin)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/paltsekhod.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size IN LISTS PALTSEKHOD_ICON_SIZES)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/paltsekhod-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME paltsekhod.png)
endforeach()

# Desktop menus start the program by its full path, known only at install time (cmake --install
# --prefix may change it): ~/.local/bin is not on every desktop session's PATH.
install(CODE "set(paltsekhod_desktop_source [[${CMAKE_SOURCE_DIR}/packaging/paltsekhod.desktop]])
set(paltsekhod_desktop_built [[${CMAKE_BINARY_DIR}/packaging/paltsekhod.desktop]])
set(paltsekhod_install_dir [[${PALTSEKHOD_INSTALL_DIR}]])
set(paltsekhod_first_exercise [[${CMAKE_SOURCE_DIR}/exercises/ru-1-home-row.txt]])")
install(CODE [[
get_filename_component(paltsekhod_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(paltsekhod_exec "${paltsekhod_prefix}/${paltsekhod_install_dir}/paltsekhod")
string(REPLACE "%" "%%" paltsekhod_exec "${paltsekhod_exec}")
# A path with spaces or other special characters is quoted as desktop entries require, and the
# backslashes of the quoting are escaped once more for the string value.
if(paltsekhod_exec MATCHES "[^-A-Za-z0-9_./+%]")
    string(REPLACE "\\" "\\\\" paltsekhod_exec "${paltsekhod_exec}")
    string(REPLACE "\"" "\\\"" paltsekhod_exec "${paltsekhod_exec}")
    string(REPLACE "`" "\\`" paltsekhod_exec "${paltsekhod_exec}")
    string(REPLACE "$" "\\$" paltsekhod_exec "${paltsekhod_exec}")
    set(paltsekhod_exec "\"${paltsekhod_exec}\"")
    string(REPLACE "\\" "\\\\" paltsekhod_exec "${paltsekhod_exec}")
endif()
file(READ "${paltsekhod_desktop_source}" paltsekhod_entry)
# A plain replacement: a regular expression's replacement would eat the backslashes.
string(REGEX MATCH "\nExec=[^\n]*" paltsekhod_source_exec "${paltsekhod_entry}")
string(REPLACE "${paltsekhod_source_exec}" "\nExec=${paltsekhod_exec}" paltsekhod_entry "${paltsekhod_entry}")
file(WRITE "${paltsekhod_desktop_built}" "${paltsekhod_entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${paltsekhod_desktop_built}")

# Outside the installing user's home, an install for every user (see the top of this file).
get_filename_component(paltsekhod_home "$ENV{HOME}" ABSOLUTE)
string(FIND "${paltsekhod_prefix}/" "${paltsekhod_home}/" paltsekhod_in_home)
if(NOT paltsekhod_in_home EQUAL 0 OR "$ENV{HOME}" STREQUAL "")
    set(paltsekhod_marker "${paltsekhod_desktop_built}.shared-install")
    file(WRITE "${paltsekhod_marker}"
        "Installed for every user: each user's exercise, settings and statistics are kept in\n"
        "~/.local/share/paltsekhod, not in this folder.\n")
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${paltsekhod_install_dir}" TYPE FILE
         FILES "${paltsekhod_marker}" RENAME shared-install)
endif()

# A first start shows the Russian home row; an exercise already in use is never replaced.
set(paltsekhod_current "$ENV{DESTDIR}${paltsekhod_prefix}/${paltsekhod_install_dir}/courent.txt")
if(NOT EXISTS "${paltsekhod_current}")
    message(STATUS "Installing: ${paltsekhod_current}")
    file(COPY_FILE "${paltsekhod_first_exercise}" "${paltsekhod_current}")
endif()
]])

# The manual page and the AppStream entry for software centres.
configure_file(${CMAKE_SOURCE_DIR}/packaging/paltsekhod.1.in ${CMAKE_BINARY_DIR}/packaging/paltsekhod.1 @ONLY)
set(PALTSEKHOD_COMPRESSED)
function(paltsekhod_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output} -P ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
        DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/Gzip.cmake
        COMMENT "Compressing ${output}"
        VERBATIM)
    set(PALTSEKHOD_COMPRESSED ${PALTSEKHOD_COMPRESSED} ${output} PARENT_SCOPE)
endfunction()
paltsekhod_gzip(${CMAKE_BINARY_DIR}/packaging/paltsekhod.1 ${CMAKE_BINARY_DIR}/packaging/paltsekhod.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/paltsekhod.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.example.paltsekhod.metainfo.xml DESTINATION share/metainfo)

# What Debian asks of every package, and nothing a per-user install needs.
if(PALTSEKHOD_DEBIAN_PACKAGE)
    paltsekhod_gzip(${CMAKE_SOURCE_DIR}/packaging/debian/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
            DESTINATION share/doc/paltsekhod)
endif()
# The word and trigram tables built into the program are derived from word lists whose licences
# ask for their notice to go with it (CC BY-SA 4.0 for the word tables): in the package's
# documentation, or beside the program.
if(PALTSEKHOD_DEBIAN_PACKAGE)
    set(PALTSEKHOD_LICENCES_DIR share/doc/paltsekhod)
else()
    set(PALTSEKHOD_LICENCES_DIR ${PALTSEKHOD_INSTALL_DIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/lib/training/data/LICENSE.md DESTINATION ${PALTSEKHOD_LICENCES_DIR}
        RENAME word-tables-licences.md)
add_custom_target(paltsekhod_compressed ALL DEPENDS ${PALTSEKHOD_COMPRESSED})
