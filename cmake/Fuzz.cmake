# SPDX-License-Identifier: MIT
# tavro_add_fuzzer(NAME SOURCES <files...> LIBRARIES <targets...> [SECONDS n])
# Builds a libFuzzer target (asan preset only) and registers a short run as a test.
function(tavro_add_fuzzer name)
    cmake_parse_arguments(FZ "" "SECONDS" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT TAVRO_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        return()
    endif()
    if(NOT FZ_SECONDS)
        set(FZ_SECONDS 20)
    endif()
    add_executable(${name} ${FZ_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${FZ_LIBRARIES} tavro_warnings)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    add_test(NAME ${name}.short-run
             COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                     $<TARGET_FILE:${name}> -max_total_time=${FZ_SECONDS} -rss_limit_mb=1024
                     -print_final_stats=1 ${corpus})
    set_tests_properties(${name}.short-run PROPERTIES
        FIXTURES_REQUIRED ${name}-corpus TIMEOUT 300 LABELS fuzz)
    add_test(NAME ${name}.corpus COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus})
    set_tests_properties(${name}.corpus PROPERTIES FIXTURES_SETUP ${name}-corpus)
endfunction()
