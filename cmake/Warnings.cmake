# SPDX-License-Identifier: MIT
# Warnings for every target of ours; errors in the dev and asan presets.
add_library(tavro_warnings INTERFACE)
target_compile_options(tavro_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual>
    $<$<BOOL:${TAVRO_WERROR}>:-Werror>)
