target_sources(tarvix_testsupport PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Sesiones.cpp)
