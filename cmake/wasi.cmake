# WebAssembly for WASI preview 1 (wasm32-wasi) by Debian's Clang 14 with its wasi-libc and
# libc++ (packages clang-14, lld-14, llvm-14, wasi-libc, libc++-14-dev-wasm32,
# libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32). Debian lays the target's files out as a multiarch sysroot in /usr:
# headers in /usr/include/wasm32-wasi, libraries in /usr/lib/wasm32-wasi, the builtins in
# Clang's resource folder. Programs are NAME.wasm and run under Node's WASI (CMake's emulator,
# wasm/run-wasi.mjs) with the current folder preopened.
set(CMAKE_SYSTEM_NAME WASI)  # Platform/WASI.cmake beside this file
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(SEMINAR_WASI_TARGET wasm32-wasi)

find_program(SEMINAR_WASI_CLANG NAMES clang-14 REQUIRED)
find_program(SEMINAR_WASI_CLANGXX NAMES clang++-14 REQUIRED)
set(CMAKE_C_COMPILER ${SEMINAR_WASI_CLANG})
set(CMAKE_CXX_COMPILER ${SEMINAR_WASI_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${SEMINAR_WASI_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${SEMINAR_WASI_TARGET})
set(CMAKE_SYSROOT /usr)
# LLVM's archiver: GNU ar, which CMake takes where no llvm-ar is found, writes no symbol index
# for WebAssembly objects, and wasm-ld then refuses the project's library.
find_program(SEMINAR_WASI_AR NAMES llvm-ar-14 REQUIRED)
find_program(SEMINAR_WASI_RANLIB NAMES llvm-ranlib-14 REQUIRED)
set(CMAKE_AR ${SEMINAR_WASI_AR} CACHE FILEPATH "The archiver of the WebAssembly build" FORCE)
set(CMAKE_RANLIB ${SEMINAR_WASI_RANLIB} CACHE FILEPATH "The index maker of the WebAssembly build" FORCE)

# libc++ for wasm32 is built without exceptions, and WebAssembly 1.0 has none; the long double
# conversions of printf and scanf are in a library of their own. The stack is 1 MiB (the
# default is 64 KiB). Debug information in every build type: the program that a page loads
# drops it at its link (seminar.wasm), and seminar-symbols.wasm keeps it.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -g")
# The -O0 of the link, after the compile's -O2 or -Os, keeps Clang's driver from running
# binaryen's wasm-opt after the link whenever one is on PATH: the module is the same on every
# machine (wasm-opt would also drop the names and the debug information; what it saves is
# in docs/web.md).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-lc-printscan-long-double -Wl,-z,stack-size=1048576 -O0")

# Nothing of the build machine's: libraries and headers of the target only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE wasm32-wasi)

find_program(SEMINAR_WASI_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SEMINAR_WASI_NODE} --no-warnings ${CMAKE_CURRENT_LIST_DIR}/../wasm/run-wasi.mjs)
