target_sources(tarvix_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Entrada.cpp)
