# Fails when the program PROGRAM names a sine, cosine, tangent or arctangent of the C library
# among its symbols, defined (static link) or undefined (dynamic link): nm lists both.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -a ${PROGRAM} OUTPUT_VARIABLE defined RESULT_VARIABLE status)
execute_process(COMMAND ${NM} -D ${PROGRAM} OUTPUT_VARIABLE dynamic ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "[ \t](__)?(sin|cos|sincos|tan|atan|atan2)(f|l|f32|f64|f128|f32x|f64x)?(@[^\n]*)?\n"
       found "${defined}\n${dynamic}")
if(found)
  string(REPLACE "\n" " " found "${found}")
  message(FATAL_ERROR "the program links the C library's trigonometry:${found}")
endif()
string(LENGTH "${defined}" length)
if(length LESS 1000)
  message(FATAL_ERROR "nm listed almost nothing of ${PROGRAM}: ${defined}")
endif()
message(STATUS "no trigonometric function of the C library in ${PROGRAM}")
