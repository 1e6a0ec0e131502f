# SPDX-License-Identifier: MIT
# The greeting as one web page, built with emscripten. Its build runs tools of ours on the
# build machine (embed, make-page, tune-wav, icon-png; the tests also run tavro-snow): they
# come from a native build, through the file that build exports.
set(TAVRO_HOST_TOOLS ${PROJECT_SOURCE_DIR}/build/dev/host-tools.cmake
    CACHE FILEPATH "host-tools.cmake of a native build of this project")
if(NOT EXISTS ${TAVRO_HOST_TOOLS})
    message(FATAL_ERROR "No native tools at ${TAVRO_HOST_TOOLS}: build the dev preset first "
                        "(make web does both).")
endif()
include(${TAVRO_HOST_TOOLS})
# The imported tools are native programs: nothing is to run them under node.
set(CMAKE_CROSSCOMPILING_EMULATOR "")

# The platform raises errors as exceptions. Emscripten's own, not WebAssembly's: its Asyncify
# cannot yet suspend code that uses WebAssembly's. The snow step has no handler or cleanup,
# so its calls stay direct.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

find_program(FFMPEG ffmpeg REQUIRED)
find_program(NODE node REQUIRED)
find_program(NPM npm REQUIRED)

# The page, and the parts it is made of.
set(TAVRO_PAGE ${PROJECT_BINARY_DIR}/tavro.html)
set(TAVRO_PAGE_PARTS ${PROJECT_BINARY_DIR}/page)
set(TAVRO_PAGE_ICON32 ${TAVRO_PAGE_PARTS}/icon32.png)

enable_testing()
add_subdirectory(src)
add_subdirectory(tests/web)
add_subdirectory(bench/web)
