# Cross-compiles the seminar for 64-bit Windows with Debian's MinGW-w64 GCC
# (g++-mingw-w64-x86-64) and runs what it builds, tests included, under Wine (wine64).
#
#   cmake -S . -B build/windows --toolchain cmake/mingw-w64.cmake    (or: --preset windows)
#
# MinGW-w64 makes long double the x87 80-bit format, as on Linux. Every program links the C++
# and GCC runtimes statically, so that it needs no DLL beyond KERNEL32 and the C runtime
# (msvcrt.dll), which every Windows machine has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The compilers of the POSIX thread model: their C++ library has std::mutex and std::thread,
# which GoogleTest uses (Debian's plain x86_64-w64-mingw32-g++ is the Win32 thread model).
set(MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${MINGW_TRIPLET}-gcc-posix ${MINGW_TRIPLET}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${MINGW_TRIPLET}-g++-posix ${MINGW_TRIPLET}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Wine runs the programs: Debian's wine64 loader itself (its /usr/bin/wine wrapper looks for a
# 32-bit Wine first and says so on every start), in a prefix of the build tree's own, without
# Wine's debug output on standard error.
find_program(WINE_LOADER NAMES wine64 wine PATHS /usr/lib/wine NO_CACHE)
find_program(WINE_SERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_CACHE)
if(WINE_LOADER)
  set(WINE_PREFIX "${CMAKE_BINARY_DIR}/wine")
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all ${WINE_LOADER})
endif()
