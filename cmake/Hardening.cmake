# SPDX-License-Identifier: MIT
# The hardening Debian builds its packages with: stack canaries, checked libc calls where the
# compiler can see the buffer's size (which needs the optimiser, and which the sanitizers do
# better), and a relocation table that is read-only once the program has started.
if(NOT WIN32)
    add_compile_options(-fstack-protector-strong)
    if(NOT TAVRO_SANITIZE)
        add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    endif()
    add_link_options(LINKER:-z,relro,-z,now)
endif()
