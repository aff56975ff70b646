# Whole embedded-database operation against the prepared-once SQLite handle.
add_executable(bench_operacion ${CMAKE_CURRENT_LIST_DIR}/bench_operacion.cpp)
target_link_libraries(bench_operacion PRIVATE tarvix_core tarvix_options)
