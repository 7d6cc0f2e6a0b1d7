# Cross-compiling for 64-bit Windows with the MinGW-w64 tool chain (Debian: g++-mingw-w64-x86-64).
#   cmake -S <dir> -B <build> -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMO_MINGW_TRIPLET x86_64-w64-mingw32)
# The "posix" thread model gives the full <thread>/<mutex> of libstdc++; with -static its
# winpthreads runtime ends up inside the executable, so nothing extra has to be shipped.
find_program(CMAKE_C_COMPILER NAMES ${VELMO_MINGW_TRIPLET}-gcc-posix ${VELMO_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VELMO_MINGW_TRIPLET}-g++-posix ${VELMO_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VELMO_MINGW_TRIPLET}-windres REQUIRED)

# Libraries and headers come from the target's tree only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
