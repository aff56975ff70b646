# The profile-file reader under random input. The always-built regression
# over mutated files is tst_archivoini (tests/connections).
#
# With -DTARVIX_FUZZ=ON and clang: the libFuzzer target
#   fuzz_ini [corpus folder] -max_total_time=300
if(TARVIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TARVIX_FUZZ needs clang (CXX=clang++)")
  endif()
  add_executable(fuzz_ini
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_ini.cpp
    ${PROJECT_SOURCE_DIR}/src/connections/ArchivoIni.cpp
    ${PROJECT_SOURCE_DIR}/src/data/Entrada.cpp
    ${PROJECT_SOURCE_DIR}/src/data/Resultado.cpp)
  target_include_directories(fuzz_ini PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(fuzz_ini PRIVATE -g -O1 -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_ini PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_ini PRIVATE Qt6::Core tarvix_options)
endif()
