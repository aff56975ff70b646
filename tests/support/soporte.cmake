target_sources(tarvix_testsupport PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Prueba.cpp)
target_sources(tarvix_testsupport PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PuertoMudo.cpp)
target_sources(tarvix_testsupport PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Controles.cpp)
