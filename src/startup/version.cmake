target_sources(tarvix_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Actualizacion.cpp)
