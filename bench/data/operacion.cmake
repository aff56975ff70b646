# Whole embedded-database operation against an open SQLite handle.
if(benchmark_FOUND)
  add_executable(bench_operacion ${CMAKE_CURRENT_LIST_DIR}/bench_operacion.cpp)
  target_link_libraries(bench_operacion PRIVATE tarvix_core benchmark::benchmark tarvix_options)
endif()
