# A program that loads the statistics window's module lends it the program's own libraries:
# they are linked in whole and their symbols exported, so that the module finds every one it
# uses, in the one copy the program runs on.
function(paltsekhod_exports_for_modules target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    set(archives)
    foreach(library statistics speedtest training keyboard widgets)
        list(APPEND archives $<TARGET_FILE:${library}>)
    endforeach()
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
    add_dependencies(${target} statisticswindow_module)
endfunction()
