# Configures the preset seminar (the README's run command) in a scratch build folder as on a
# machine with only g++, CMake and Ninja, builds the program, and installs and runs it there.
#
#   cmake -DSOURCE_DIR=<source tree> -DBUILD_DIR=<scratch folder> [-DJOBS=2]
#         -P tools/check-seminar-preset.cmake
#
# Every library, header and package of the system is hidden from the configure's find commands
# (they look only under an empty root), so a test library, or any other, that the program's
# configure looks for fails it here; programs are still found. Passes when the program then
# builds, links none of the test libraries, is static, and installs and runs as
# tools/check-install.cmake wants.
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR BUILD_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check-seminar-preset: -D${variable}=... is required")
  endif()
endforeach()
if(NOT DEFINED JOBS)
  set(JOBS 2)
endif()

file(REMOVE_RECURSE "${BUILD_DIR}")
set(empty_root "${BUILD_DIR}/empty-root")
set(build "${BUILD_DIR}/build")
file(MAKE_DIRECTORY "${empty_root}")

# run(step command...): runs the command in the source tree, fails with its output if it fails.
function(run step)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${step} failed (${status}):\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run("cmake --preset seminar without the system's libraries"
    "${CMAKE_COMMAND}" --preset seminar -S "${SOURCE_DIR}" -B "${build}" --no-warn-unused-cli
    "-DCMAKE_FIND_ROOT_PATH=${empty_root}" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY)

run("building the program" "${CMAKE_COMMAND}" --build "${build}" --target seminar --parallel ${JOBS})

# Its link line, from the build's own record of the commands.
file(STRINGS "${build}/CMakeCache.txt" make_program REGEX "^CMAKE_MAKE_PROGRAM:")
string(REGEX REPLACE "^[^=]*=" "" make_program "${make_program}")
run("listing the commands of the program" "${make_program}" -C "${build}" -t commands seminar)
foreach(library gtest gmock benchmark mpfr gmp quadmath)
  if(out MATCHES "-l${library}[ \n]|lib${library}[^ /]*\\.(a|so)")
    message(FATAL_ERROR "the program links ${library}:\n${out}")
  endif()
endforeach()

file(STRINGS "${build}/CMakeCache.txt" readelf REGEX "^CMAKE_READELF:")
string(REGEX REPLACE "^[^=]*=" "" readelf "${readelf}")
run("reading the program's headers" "${readelf}" --program-headers --wide "${build}/seminar")
if(out MATCHES "INTERP|DYNAMIC")
  message(FATAL_ERROR "the program is linked dynamically:\n${out}")
endif()

run("installing and running the program"
    "${CMAKE_COMMAND}" "-DBUILD_DIR=${build}" "-DPREFIX=${BUILD_DIR}/prefix"
    -P "${SOURCE_DIR}/tools/check-install.cmake")
