# SPDX-License-Identifier: GPL-3.0-or-later
# A program that loads the statistics window's module lends it the program's own libraries:
# they are linked in whole and their symbols exported, so that the module finds every one it
# uses, in the one copy the program runs on. Which libraries those are follows from what the
# window's code links, so that a link added to the window is exported with no list to keep:
# each static library of ours it links, and those that such a library links publicly, whose
# headers the window may use too. Object libraries linked in are the module's own code, and
# their links count as the window's. Qt is shared, and header-only libraries export nothing.

# Appends to the list named by `found` the static libraries of ours that `target` uses.
function(paltsekhod_module_libraries target property found)
    get_target_property(links ${target} ${property})
    if(NOT links)
        return()
    endif()
    foreach(library IN LISTS links)
        # A private link of a static library ($<LINK_ONLY:…>) is its own business.
        if(NOT TARGET ${library} OR library IN_LIST ${found})
            continue()
        endif()
        get_target_property(type ${library} TYPE)
        get_target_property(imported ${library} IMPORTED)
        if(imported)
            continue()
        endif()
        if(type STREQUAL "OBJECT_LIBRARY")
            paltsekhod_module_libraries(${library} LINK_LIBRARIES ${found})
        elseif(type STREQUAL "STATIC_LIBRARY")
            list(APPEND ${found} ${library})
            paltsekhod_module_libraries(${library} INTERFACE_LINK_LIBRARIES ${found})
        endif()
    endforeach()
    set(${found} ${${found}} PARENT_SCOPE)
endfunction()

function(paltsekhod_exports_for_modules target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    set(libraries)
    paltsekhod_module_libraries(statisticswindow_objects LINK_LIBRARIES libraries)
    if(NOT libraries)
        message(FATAL_ERROR "The statistics window's code links none of the program's libraries")
    endif()
    set(archives)
    foreach(library IN LISTS libraries)
        list(APPEND archives $<TARGET_FILE:${library}>)
    endforeach()
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
    add_dependencies(${target} statisticswindow_module)
endfunction()
