# Cross compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# TARVIX_WIN_PREFIX (cache or environment) names the folder holding the
# Windows builds of the libraries the program links (scripts/windows
# prepares it); only that folder and MinGW's own are searched for
# libraries, headers and packages, never the Linux system's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triple}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT TARVIX_WIN_PREFIX AND DEFINED ENV{TARVIX_WIN_PREFIX})
  set(TARVIX_WIN_PREFIX "$ENV{TARVIX_WIN_PREFIX}")
endif()
set(TARVIX_WIN_PREFIX "${TARVIX_WIN_PREFIX}" CACHE PATH "Windows builds of the libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARVIX_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
if(TARVIX_WIN_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${TARVIX_WIN_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The DLLs a program imports are read from its import table with MinGW's
# objdump (install(RUNTIME_DEPENDENCY_SET) while cross compiling).
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "windows+pe")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${_triple}-objdump)
