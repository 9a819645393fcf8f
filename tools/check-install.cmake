# Installs a build into an empty prefix and runs the installed program there, as a user would.
#
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<empty or scratch folder>
#         [-DPROGRAM=seminar.exe] [-DEMULATOR=<command;arguments>]
#         [-DLECTURER=<seminar-check;seminar-class>] -P tools/check-install.cmake
#
# Passes when the prefix then holds exactly bin/seminar (or PROGRAM) with the manual page
# share/man/man1/seminar.1, and bin/NAME with its
# manual page share/man/man1/NAME.1 for each lecturer's program of LECTURER, and that program,
# started with no arguments in an empty folder (through EMULATOR, such as Wine, when given),
# ends with exit code 0, prints nothing and leaves the report there with its first heading; each
# lecturer's program answers --help with exit code 0.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PROGRAM)
  set(PROGRAM seminar)
endif()

foreach(variable BUILD_DIR PREFIX)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check-install: -D${variable}=... is required")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} --prefix ${PREFIX} failed: ${status}")
endif()

# Only the programs and their manual pages belong to a user; the library, tests and
# benchmarks stay in the build.
set(expected "bin/${PROGRAM}" "share/man/man1/seminar.1")
foreach(program IN LISTS LECTURER)
  list(APPEND expected "bin/${program}" "share/man/man1/${program}.1")
endforeach()
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "the install should hold exactly ${expected}, it holds: ${installed}")
endif()
foreach(program IN LISTS LECTURER)
  execute_process(COMMAND ${EMULATOR} "${PREFIX}/bin/${program}" --help
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "the installed ${program} --help ended with ${status}: ${err}")
  endif()
endforeach()

set(run_dir "${PREFIX}-run")
file(REMOVE_RECURSE "${run_dir}")
file(MAKE_DIRECTORY "${run_dir}")
execute_process(
  COMMAND ${EMULATOR} "${PREFIX}/bin/${PROGRAM}"
  WORKING_DIRECTORY "${run_dir}"
  INPUT_FILE /dev/null
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the installed seminar ended with ${status}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT out STREQUAL "" OR NOT err STREQUAL "")
  message(FATAL_ERROR "the installed seminar wrote to the console\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT EXISTS "${run_dir}/lect0101.txt")
  message(FATAL_ERROR "the installed seminar left no lect0101.txt in its current folder")
endif()
file(READ "${run_dir}/lect0101.txt" head LIMIT 29 HEX)
# "  Seminar 1. Elliptic orbit" and CR LF
if(NOT head STREQUAL "202053656d696e617220312e20456c6c6970746963206f726269740d0a")
  message(FATAL_ERROR "lect0101.txt does not begin with the seminar's heading line: ${head}")
endif()
