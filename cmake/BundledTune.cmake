# SPDX-License-Identifier: MIT
# Copies the bundled tune beside a program of the build: after the current directory, a
# program looks for music.mid in its own folder, so it runs from anywhere in the build tree.
# `copy_target` names the copy, for others that need it too. Call it where the program is
# defined: the copy goes to that folder of the build.
function(tavro_tune_beside program copy_target)
    add_custom_command(
        OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/music.mid
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/music.mid
                ${CMAKE_CURRENT_BINARY_DIR}/music.mid
        DEPENDS ${PROJECT_SOURCE_DIR}/assets/music.mid
        COMMENT "Copying the bundled tune beside ${program}")
    add_custom_target(${copy_target} ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/music.mid)
    add_dependencies(${program} ${copy_target})
endfunction()
