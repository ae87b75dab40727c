# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a script after the statistics window's module is linked: writes the header that tells
# the program which module is its own, by the module's GNU build ID (which the linker makes
# from its contents and stripping keeps). Rewritten only when the ID changes.
#   cmake -DREADELF=... -DMODULE=<module file> -DOUTPUT=<header> -P ModuleStamp.cmake
execute_process(COMMAND ${READELF} -n ${MODULE} OUTPUT_VARIABLE notes RESULT_VARIABLE status)
string(REGEX MATCH "Build ID: ([0-9a-f]+)" found "${notes}")
if(NOT status EQUAL 0 OR NOT found)
    message(FATAL_ERROR "${MODULE} carries no build ID")
endif()
set(text "// Made by the build: the build ID of the statistics window's module built with this program.\n#pragma once\n#define PALTSEKHOD_STATISTICS_MODULE_BUILD_ID \"${CMAKE_MATCH_1}\"\n")
set(old "")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
    file(WRITE ${OUTPUT} "${text}")
endif()
