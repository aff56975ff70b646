# Filling the list grid from a large answer, against the raw fetch.
add_executable(bench_grilla ${CMAKE_CURRENT_LIST_DIR}/bench_grilla.cpp)
target_link_libraries(bench_grilla PRIVATE tarvix_gui tarvix_options)
