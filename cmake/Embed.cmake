# SPDX-License-Identifier: MIT
# tavro_embed(<target> FILE <path> FUNCTION <namespace>::<name> HEADER <header> [GRAPHIC <class>])
# Builds the bytes of FILE into <target> behind `std::span<const std::uint8_t> <name>()`,
# declared in HEADER. With GRAPHIC the bytes are a picture's stored form of that class.
function(tavro_embed target)
    cmake_parse_arguments(EM "" "FILE;FUNCTION;HEADER;GRAPHIC" "" ${ARGN})
    string(REPLACE "::" "_" stem "${EM_FUNCTION}")
    set(source ${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cpp)
    if(EM_GRAPHIC)
        set(graphic --graphic ${EM_GRAPHIC})
    endif()
    add_custom_command(
        OUTPUT ${source}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/embedded
        COMMAND embed ${EM_FILE} ${source} ${EM_HEADER} ${EM_FUNCTION} ${graphic}
        DEPENDS embed ${EM_FILE}
        COMMENT "Embedding ${EM_FILE}"
        VERBATIM)
    target_sources(${target} PRIVATE ${source})
endfunction()
