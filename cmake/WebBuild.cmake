# SPDX-License-Identifier: MIT
# The greeting as one web page, built with emscripten. Its build runs tools of ours on the
# build machine (embed, font-data, make-page, tune-wav, icon-png; the tests also run tavro-snow
# and tavro-card), from a native build.
include(cmake/ImportHostTools.cmake)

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
# The build's version, the mark by which tavro-card knows a page of its build; written only
# when it changes, so that no page is made again for nothing.
set(TAVRO_PAGE_VERSION ${TAVRO_PAGE_PARTS}/version.txt)
file(CONFIGURE OUTPUT ${TAVRO_PAGE_VERSION} CONTENT "${PROJECT_VERSION}")

enable_testing()
add_subdirectory(src)
add_subdirectory(tests/web)
add_subdirectory(bench/web)
