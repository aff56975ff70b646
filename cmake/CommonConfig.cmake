# Compile options shared by every target of the project.
add_library(tarvix_options INTERFACE)
target_compile_definitions(tarvix_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_USE_QSTRINGBUILDER
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
if(MSVC)
  # Visual Studio: its own warning level (/Wall there is every warning of
  # the system headers too), UTF-8 sources, standard conformance.
  target_compile_options(tarvix_options INTERFACE /W4 /utf-8 /permissive- /Zc:__cplusplus /wd4100)
  target_compile_definitions(tarvix_options INTERFACE NOMINMAX _CRT_SECURE_NO_WARNINGS)
  if(TARVIX_WERROR)
    target_compile_options(tarvix_options INTERFACE /WX)
  endif()
else()
  target_compile_options(tarvix_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
  if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 for MinGW warns inside its own std::vector destructor once it
    # is inlined into a large function ("operator delete called on pointer
    # with nonzero offset"): a false alarm of that compiler, not of our code.
    target_compile_options(tarvix_options INTERFACE -Wno-free-nonheap-object)
  endif()
  if(TARVIX_WERROR)
    target_compile_options(tarvix_options INTERFACE -Werror)
  endif()
endif()

# Adds a Qt Test executable linked to the GUI library and registers it with
# CTest (screen tests; only in builds with TARVIX_GUI).
function(tarvix_add_test name)
  if(NOT TARVIX_GUI)
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tarvix_gui tarvix_testsupport Qt6::Test tarvix_options)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    TIMEOUT 600)
endfunction()

# A second run of a screen test (already added) with its database reached as
# SQL Server is: through FreeTDS and the TDS front of the embedded engine
# (tests/support/FrenteTds), the same tables and checks.
function(tarvix_add_test_frente name)
  if(NOT TARVIX_GUI)
    return()
  endif()
  add_test(NAME ${name}_frente COMMAND ${name} ${ARGN})
  set_tests_properties(${name}_frente PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TARVIXWMS_TEST_FRENTE=1"
    TIMEOUT 600)
endfunction()

# The same for a test that needs no screen: linked to the core only, built
# with or without the GUI.
function(tarvix_add_core_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE tarvix_core tarvix_testsupport_core Qt6::Test tarvix_options)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LC_ALL=C.UTF-8"
    TIMEOUT 600)
endfunction()
