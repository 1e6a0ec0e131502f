# SPDX-License-Identifier: MIT
# tavro_tool(<name> SOURCES <file>... [LIBS <library>...])
# Declares one of our command-line tools: the program <name>, with the tools' shared library
# (its command line, its outputs) and the project's warnings.
function(tavro_tool name)
    cmake_parse_arguments(PARSE_ARGV 1 TOOL "" "" "SOURCES;LIBS")
    add_executable(${name} ${TOOL_SOURCES})
    target_link_libraries(${name} PRIVATE ${TOOL_LIBS} tavro_cli tavro_warnings)
endfunction()
