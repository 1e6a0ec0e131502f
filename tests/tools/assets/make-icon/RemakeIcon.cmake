# SPDX-License-Identifier: MIT
# Remakes the icon from its grid and fails when it differs from the committed one.
execute_process(COMMAND ${MAKE_ICON} ${GRID} ${OUT} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
    message(FATAL_ERROR "make-icon failed on ${GRID}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${ICON} RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "${ICON} is not what make-icon makes of ${GRID}; run "
                        "make-icon assets/src/mainicon.txt assets/mainicon.ico")
endif()
