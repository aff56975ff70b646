# Sorting, filtering, exporting and labels on a large grid, against the plain
# way of doing the same work.
add_executable(bench_vista ${CMAKE_CURRENT_LIST_DIR}/bench_vista.cpp)
target_link_libraries(bench_vista PRIVATE tarvix_gui tarvix_options)
