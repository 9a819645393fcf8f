# Cross-compiles for Debian on ARM64 with Debian's cross GCC, as cmake/aarch64-linux-gnu.cmake
# does, but against Debian's own arm64 libraries too: those of the multiarch packages
# (`dpkg --add-architecture arm64`, then libssl-dev:arm64, libqrencode-dev:arm64; tools/install-deps
# dist), in /usr/lib/aarch64-linux-gnu and /usr/include. The release's arm64 builds use it
# (dist/CMakeLists.txt), so that the lecturer's programs link OpenSSL and libqrencode there as
# on amd64.
#
#   cmake -S . -B build/NAME --toolchain cmake/aarch64-linux-gnu-multiarch.cmake
#
# Programs link dynamically unless a target asks otherwise (SEMINAR_STATIC_PROGRAM,
# SEMINAR_STATIC_LECTURER_PROGRAMS). A dynamic program runs under qemu-aarch64 where the
# multiarch libc6:arm64 is installed: its loader, /lib/ld-linux-aarch64.so.1, is then the
# host's.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT "")

# The cross toolchain's own folder first (its C and C++ libraries), then the system's root,
# where CMake looks in the arm64 folders (CMAKE_LIBRARY_ARCHITECTURE, aarch64-linux-gnu) and
# never in the amd64 ones.
set(CMAKE_FIND_ROOT_PATH /usr/${AARCH64_TRIPLET} /)
# pkg-config (FindOpenSSL asks it first) reads the arm64 packages' files, not the build
# machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${AARCH64_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
