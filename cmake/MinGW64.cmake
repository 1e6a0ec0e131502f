# SPDX-License-Identifier: MIT
# Windows programs for x86-64 with Debian's MinGW-w64, in its posix threading model: GCC 12's
# win32 model has no std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TAVRO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVRO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVRO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVRO_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TAVRO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
