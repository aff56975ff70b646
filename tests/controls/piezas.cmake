tarvix_add_test(tst_piezas ${CMAKE_CURRENT_LIST_DIR}/tst_piezas.cpp)
