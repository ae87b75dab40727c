# A program that loads the statistics window's module lends it the program's own libraries:
# they are linked in whole and their symbols exported, so that the module finds every one it
# uses, in the one copy the program runs on. Which libraries those are follows from what the
# window's code links: each static library of ours among them (Qt is shared, and header-only
# libraries have nothing to export), so a link added to the window is exported with no list to
# keep.
function(paltsekhod_exports_for_modules target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    get_target_property(links statisticswindow_objects LINK_LIBRARIES)
    set(archives)
    foreach(library IN LISTS links)
        if(NOT TARGET ${library})
            continue()
        endif()
        get_target_property(type ${library} TYPE)
        get_target_property(imported ${library} IMPORTED)
        if(type STREQUAL "STATIC_LIBRARY" AND NOT imported)
            list(APPEND archives $<TARGET_FILE:${library}>)
        endif()
    endforeach()
    if(NOT archives)
        message(FATAL_ERROR "The statistics window's code links none of the program's libraries")
    endif()
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
    add_dependencies(${target} statisticswindow_module)
endfunction()
