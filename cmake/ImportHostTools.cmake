# SPDX-License-Identifier: MIT
# The tools of ours a cross build runs on the build machine (see HostTools.cmake): they come
# from a native build, through the file that build exports.
set(TAVRO_HOST_TOOLS ${PROJECT_SOURCE_DIR}/build/dev/host-tools.cmake
    CACHE FILEPATH "host-tools.cmake of a native build of this project")
if(NOT EXISTS ${TAVRO_HOST_TOOLS})
    message(FATAL_ERROR "No native tools at ${TAVRO_HOST_TOOLS}: build the dev preset first "
                        "(make web and make windows do both).")
endif()
include(${TAVRO_HOST_TOOLS})
# The imported tools are native programs: nothing is to run them in the target's emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR "")
