# The 32-bit Windows program, built on Linux with Debian's mingw-w64 cross compiler
# (g++-mingw-w64-i686-win32, binutils-mingw-w64-i686). Used by the windows preset.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VORNIK_WINDOWS_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VORNIK_WINDOWS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VORNIK_WINDOWS_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${VORNIK_WINDOWS_TRIPLE}-windres)

# Libraries and headers from the cross compiler's own tree only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VORNIK_WINDOWS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
