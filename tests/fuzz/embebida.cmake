# The statement reader of the embedded database under random input.
# Always: a regression test with hostile and pseudo-random inputs.
tarvix_add_test(tst_analizador ${CMAKE_CURRENT_LIST_DIR}/tst_analizador.cpp)

# With -DTARVIX_FUZZ=ON and clang: the libFuzzer target
#   fuzz_analizador [corpus folder] -max_total_time=300
if(TARVIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TARVIX_FUZZ needs clang (CXX=clang++)")
  endif()
  add_executable(fuzz_analizador
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_analizador.cpp
    ${PROJECT_SOURCE_DIR}/database/embedded/Analizador.cpp)
  target_include_directories(fuzz_analizador PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(fuzz_analizador PRIVATE -g -O1 -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_analizador PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_analizador PRIVATE Qt6::Core tarvix_options)
endif()
