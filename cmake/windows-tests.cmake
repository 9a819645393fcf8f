# The tests of the Windows build: GoogleTest compiled for the target from Debian's sources
# (package googletest), and Wine, in a prefix of this build tree's own, to run them.
set(SEMINAR_DEPS_GROUP windows)
include(${CMAKE_CURRENT_LIST_DIR}/googletest-source.cmake)
if(NOT WINE_LOADER OR NOT WINE_SERVER)
  message(FATAL_ERROR "Wine is missing: run tools/install-deps windows (Debian package wine64)")
endif()

# The prefix is made once, before the first test program is listed under Wine: its making
# takes seconds and must not race between programs listed at once.
set(wine_environment WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all)
add_custom_command(
  OUTPUT ${WINE_PREFIX}/system.reg
  COMMAND env ${wine_environment} ${WINE_LOADER} wineboot --init
  COMMAND env ${wine_environment} ${WINE_SERVER} --wait
  COMMENT "Making the Wine prefix ${WINE_PREFIX}"
  VERBATIM)
add_custom_target(wine_prefix DEPENDS ${WINE_PREFIX}/system.reg)

# One Wine server for the whole test run: each program then starts in a few tens of
# milliseconds instead of more than half a second. It stays a minute after its last client.
# A server still there (from the listing of the tests, or a run cut short) goes first. The first
# program of a new server starts Wine's own services, which live as long as the server: here,
# with streams that ctest does not wait for, as for the server itself.
add_test(NAME Wine.StartServer
         COMMAND sh -c [[exec </dev/null >/dev/null 2>&1; "$1" --kill; "$1" --wait
                         "$1" --persistent=60 && "$2" cmd /c exit]]
                 sh ${WINE_SERVER} ${WINE_LOADER})
set_tests_properties(Wine.StartServer PROPERTIES ENVIRONMENT "${wine_environment}")
add_test(NAME Wine.StopServer COMMAND env ${wine_environment} ${WINE_SERVER} --kill)
set_tests_properties(Wine.StartServer PROPERTIES FIXTURES_SETUP wine LABELS unit)
set_tests_properties(Wine.StopServer PROPERTIES FIXTURES_CLEANUP wine LABELS unit)
set(SEMINAR_TEST_PROPERTIES FIXTURES_REQUIRED wine)
set(SEMINAR_TEST_DEPENDENCIES wine_prefix)

# What only Linux can do to the Windows build (the same report as the Linux build's, addr2line
# on the positions, a break, a full disk, an unprivileged user) is tried by a test program of
# the Linux build, built here with the host's compiler from the same sources.
include(${CMAKE_CURRENT_LIST_DIR}/native-tests.cmake)
seminar_native_tests(windows_build_tests)
find_program(MINGW_ADDR2LINE NAMES ${MINGW_TRIPLET}-addr2line REQUIRED)
add_test(NAME WindowsBuild.UnderWineFromLinux COMMAND ${native_tests_program})
set_tests_properties(WindowsBuild.UnderWineFromLinux PROPERTIES
  LABELS e2e
  FIXTURES_REQUIRED wine
  ENVIRONMENT "${wine_environment};WINE_LOADER=${WINE_LOADER};WINE_SERVER=${WINE_SERVER};MINGW_ADDR2LINE=${MINGW_ADDR2LINE};WINDOWS_SEMINAR=$<TARGET_FILE:seminar>;WINDOWS_SEEDED_SEMINAR=$<TARGET_FILE:seeded_seminar>;WINDOWS_PLATFORM_PROBE=$<TARGET_FILE:platform_probe>")
