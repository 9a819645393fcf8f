# Cross-compiles the seminar for Linux on ARM64 (AArch64) with Debian's cross GCC
# (g++-aarch64-linux-gnu) and runs what it builds, tests included, under QEMU's user-mode
# emulator (qemu-user: qemu-aarch64).
#
#   cmake -S . -B build/aarch64 --toolchain cmake/aarch64-linux-gnu.cmake    (or: --preset aarch64)
#
# AArch64 has no x87: its long double is IEEE binary128, so Real is SoftReal there (the option
# SEMINAR_SOFTWARE_REAL is forced on). Every program is linked statically, so that qemu-aarch64
# runs it without an AArch64 root file system for the loader and the shared libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(AARCH64_TRIPLET aarch64-linux-gnu)
find_program(CMAKE_C_COMPILER NAMES ${AARCH64_TRIPLET}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${AARCH64_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${AARCH64_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The emulator runs the programs: at the listing of the tests, in ctest, and inside the tests
# that start programs (testing/program_run.cpp puts it in front of an AArch64 program).
find_program(QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static NO_CACHE)
if(QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64})
endif()
