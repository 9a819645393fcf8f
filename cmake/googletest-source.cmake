# GoogleTest compiled for the target of a cross build from Debian's sources (package
# googletest), for the tests that run under the build's emulator. SEMINAR_DEPS_GROUP names the
# group of tools/install-deps that installs the sources.
set(SEMINAR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's source tree, built for the target of a cross build")
if(NOT EXISTS "${SEMINAR_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest's sources are missing: run tools/install-deps ${SEMINAR_DEPS_GROUP} (Debian package googletest)")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${SEMINAR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Another project's code: its warnings are its own, not faults of ours under CI=true.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
