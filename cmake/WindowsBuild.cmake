# SPDX-License-Identifier: MIT
# The greeting as one Windows program, tavro.exe, cross-built with MinGW-w64 (MinGW64.cmake).
# Its build runs tools of ours on the build machine (embed, font-data; the tests also run
# tavro-snow), from a native build.
include(cmake/ImportHostTools.cmake)

enable_language(RC)
include(cmake/BundledTune.cmake)
# One file, stripped, that runs on a Windows with nothing added: the C++ runtime and the threads built in.
add_link_options(-static -s)
# Wide characters at the system's edge; UTF-8 everywhere inside.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

enable_testing()
add_subdirectory(src)
add_subdirectory(tests/windows)
