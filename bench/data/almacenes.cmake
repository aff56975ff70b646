# The warehouse catalogue's searches with a large catalogue, against plain SQLite.
add_executable(bench_almacenes ${CMAKE_CURRENT_LIST_DIR}/bench_almacenes.cpp)
target_link_libraries(bench_almacenes PRIVATE tarvix_core tarvix_options)
