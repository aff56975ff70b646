add_executable(tarvixwms ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(tarvixwms PRIVATE tarvix_gui tarvix_options)
