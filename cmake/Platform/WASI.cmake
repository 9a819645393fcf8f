# The platform of cmake/wasi.cmake: a system with no shared libraries, programs named NAME.wasm.
include(Platform/Generic)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
