# SPDX-License-Identifier: MIT
# tavro_backend_suite(<backend> <driver> <tune>): the test program backend_suite_<backend>, one
# table of the greeting's scenarios run on that backend through its driver; <tune> is the
# bundled tune's path as that program sees it.
function(tavro_backend_suite backend driver tune)
    add_executable(backend_suite_${backend} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Scenarios.cpp
                                            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${driver})
    tavro_link_platform(backend_suite_${backend} ${backend})
    target_link_libraries(backend_suite_${backend}
        PRIVATE tavro_greeting tavro_music_files tavro_platform_${backend} GTest::gtest_main
                tavro_warnings)
    target_compile_definitions(backend_suite_${backend} PRIVATE TAVRO_BUNDLED_TUNE="${tune}")
endfunction()
