# The tests of the AArch64 build (cmake/aarch64-linux-gnu.cmake): GoogleTest compiled for the
# target from Debian's sources (package googletest), and QEMU's user-mode emulator to run them.
set(SEMINAR_DEPS_GROUP test)
include(${CMAKE_CURRENT_LIST_DIR}/googletest-source.cmake)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "QEMU's user-mode emulator is missing: run tools/install-deps test (Debian package qemu-user)")
endif()
# The test support starts the target's programs through the emulator (testing/program_run.cpp):
# without binfmt_misc, which a build machine need not have, the kernel cannot execute them.
set(SEMINAR_TEST_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})

# What only the build machine can do to the AArch64 build (the same report and the same bits of
# the elementary functions as its own x87 build's, the target's addr2line on the positions of
# run-time errors) is tried by a test program of the build machine's own build, built here with
# its compiler from the same sources.
include(${CMAKE_CURRENT_LIST_DIR}/native-tests.cmake)
seminar_native_tests(aarch64_build_tests CMAKE_ARGS -DSEMINAR_STATIC_PROGRAM=ON)
add_test(NAME AArch64Build.UnderQemuFromX86_64
         COMMAND ${native_tests_program})
set_tests_properties(AArch64Build.UnderQemuFromX86_64 PROPERTIES
  LABELS e2e
  ENVIRONMENT "QEMU_AARCH64=${CMAKE_CROSSCOMPILING_EMULATOR};AARCH64_ADDR2LINE=${CMAKE_ADDR2LINE};AARCH64_SEMINAR=$<TARGET_FILE:seminar>;AARCH64_SEEDED_SEMINAR=$<TARGET_FILE:seeded_seminar>;AARCH64_PLATFORM_PROBE=$<TARGET_FILE:platform_probe>")
