# seminar_native_tests(name [CMAKE_ARGS arg...]): the test program `name` of testing/, for a
# cross build whose programs it tries from outside, built with the build machine's compiler
# (SEMINAR_NATIVE_COMPILER) from the same sources in <build>/native (an ExternalProject named
# native); `native_tests_program` is set to its path.
include(ExternalProject)
set(SEMINAR_NATIVE_COMPILER g++ CACHE STRING
  "The build machine's C++ compiler, for the test program that tries a cross build from there")

function(seminar_native_tests name)
  cmake_parse_arguments(ARG "" "" "CMAKE_ARGS" ${ARGN})
  set(native_build ${CMAKE_BINARY_DIR}/native)
  ExternalProject_Add(native
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${native_build}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=${SEMINAR_NATIVE_COMPILER}
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR} -DSEMINAR_TESTS=ON
               ${ARG_CMAKE_ARGS}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${native_build} --target ${name}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${native_build}/testing/${name}
    INSTALL_COMMAND "")
  set(native_tests_program ${native_build}/testing/${name} PARENT_SCOPE)
endfunction()
