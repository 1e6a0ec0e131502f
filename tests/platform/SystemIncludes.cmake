# SPDX-License-Identifier: MIT
# Fails, naming each line, where a source directly in one of DIRS (separated by commas) includes a header of the
# operating system, of a window toolkit or of the sound stack: those belong to a backend's or
# a system's own folder.
set(system_header "dlfcn\\.h|unistd\\.h|malloc\\.h|pthread\\.h|fcntl\\.h|signal\\.h|poll\\.h|sys/")
set(windows_header "[Ww]indows\\.h|[Ww]inuser\\.h|[Ww]insock[0-9]*\\.h|[Mm]msystem\\.h")
set(toolkit_header "Q[A-Za-z]*>|Qt[A-Za-z]*/|q[a-z_]*\\.h>|xcb/|X11/|emscripten")
set(sound_header "pulse/|alsa/|fluidsynth")
string(REPLACE "," ";" dirs "${DIRS}")
set(sources "")
foreach(dir IN LISTS dirs)
    file(GLOB found ${dir}/*.h ${dir}/*.cpp)
    if(NOT found)
        message(FATAL_ERROR "no sources found in ${dir}")
    endif()
    list(APPEND sources ${found})
endforeach()
set(offending "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX
         "^[ \t]*#[ \t]*include[ \t]*<(${system_header}|${windows_header}|${toolkit_header}|${sound_header})")
    foreach(line IN LISTS includes)
        string(APPEND offending "\n  ${source}: ${line}")
    endforeach()
endforeach()
if(offending)
    message(FATAL_ERROR "system headers outside a backend's or a system's folder:${offending}")
endif()
