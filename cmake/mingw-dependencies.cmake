# Libraries of the MinGW-w64 cross build (cmake/mingw-w64-x86_64.cmake), as scripts/build-windows.sh
# provides them:
#   wxWidgets_DIR, CURL_DIR, libzip_DIR  CMake packages of the static wxMSW, libcurl (Schannel) and
#                                        libzip built from Debian's sources. The tool chain file
#                                        roots every search in the MinGW tree, so they are named.
#   zlib                                 the MinGW tree's own (libz-mingw-w64-dev), linked statically
#   fmt, nlohmann/json                   header-only, from the build machine's /usr/include
#   GoogleTest                           built here from /usr/src/googletest (tests only)

# Every program carries its runtime (libstdc++, libgcc, winpthreads) and its libraries, so it
# loads nothing but Windows' own DLLs; the updater must not load what it overwrites.
add_link_options(-static)
# A release carries no symbol table (about a third of app.exe).
add_link_options($<$<CONFIG:Release>:-s>)

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(CURL CONFIG REQUIRED)
find_package(libzip CONFIG REQUIRED)
add_library(velmo_libzip ALIAS libzip::zip)
if(VELMO_BUILD_GUI)
  find_package(wxWidgets 3.2 CONFIG REQUIRED COMPONENTS core base)
endif()

# /usr/include cannot go on the include path as a whole (its C library headers would shadow
# MinGW's), so only the two libraries' folders are linked into a folder of their own.
set(VELMO_HEADER_DIR "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${VELMO_HEADER_DIR}")
foreach(library fmt nlohmann)
  if(NOT EXISTS "/usr/include/${library}")
    message(FATAL_ERROR "/usr/include/${library} is missing (packages libfmt-dev, nlohmann-json3-dev)")
  endif()
  file(CREATE_LINK "/usr/include/${library}" "${VELMO_HEADER_DIR}/${library}" SYMBOLIC)
endforeach()
add_library(fmt::fmt INTERFACE IMPORTED)
set_target_properties(fmt::fmt PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VELMO_HEADER_DIR}"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${VELMO_HEADER_DIR}"
  INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${VELMO_HEADER_DIR}"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${VELMO_HEADER_DIR}")

if(VELMO_BUILD_TESTS)
  set(GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources (Debian package googletest)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${GOOGLETEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)
  # GoogleTest is not held to our warning options.
  foreach(target gtest gtest_main gmock gmock_main)
    target_compile_options(${target} PRIVATE -Wno-error)
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
endif()
