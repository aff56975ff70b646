tarvix_add_test(tst_conexiones ${CMAKE_CURRENT_LIST_DIR}/tst_conexiones.cpp)
tarvix_add_test(tst_catalogo ${CMAKE_CURRENT_LIST_DIR}/tst_catalogo.cpp)
