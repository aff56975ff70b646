# Locations at a million: generation through the whole path and the location
# list's fill, against the plain SQLite C API.
add_executable(bench_ubicaciones ${CMAKE_CURRENT_LIST_DIR}/bench_ubicaciones.cpp)
target_link_libraries(bench_ubicaciones PRIVATE tarvix_gui tarvix_options)
