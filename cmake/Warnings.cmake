# SPDX-License-Identifier: GPL-3.0-or-later
# Compile settings every target of ours shares: the language standard and all the usual
# warnings. The program's own code also forbids implicit conversions between QString and 8-bit
# strings (its text is Russian, so an accidental Latin-1 or UTF-8 cast would garble it); tests
# and benchmarks, full of literal test data, may use them.
# PALTSEKHOD_WERROR turns every warning into an error; CI builds with it on.
option(PALTSEKHOD_WERROR "Treat compiler warnings as errors" OFF)

function(paltsekhod_target_defaults target)
    cmake_parse_arguments(D "ALLOW_ASCII_CASTS" "" "" ${ARGN})
    target_compile_features(${target} PUBLIC cxx_std_17)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${PALTSEKHOD_WERROR}>:-Werror>)
    endif()
    if(NOT D_ALLOW_ASCII_CASTS)
        target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
    endif()
endfunction()
