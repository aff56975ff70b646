tarvix_add_test(tst_contrato ${CMAKE_CURRENT_LIST_DIR}/tst_contrato.cpp)
tarvix_add_test(tst_sentencias ${CMAKE_CURRENT_LIST_DIR}/tst_sentencias.cpp)
