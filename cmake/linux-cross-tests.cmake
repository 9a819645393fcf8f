# The tests of a Linux cross build (cmake/aarch64-linux-gnu.cmake): GoogleTest compiled for the
# target from Debian's sources (package googletest), and QEMU's user-mode emulator to run them.
set(SEMINAR_DEPS_GROUP test)
include(${CMAKE_CURRENT_LIST_DIR}/googletest-source.cmake)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "QEMU's user-mode emulator is missing: run tools/install-deps test (Debian package qemu-user)")
endif()
