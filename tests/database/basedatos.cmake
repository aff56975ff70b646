tarvix_add_test(tst_contrato ${CMAKE_CURRENT_LIST_DIR}/tst_contrato.cpp)
tarvix_add_test(tst_sentencias ${CMAKE_CURRENT_LIST_DIR}/tst_sentencias.cpp)
tarvix_add_test(tst_embebida ${CMAKE_CURRENT_LIST_DIR}/tst_embebida.cpp)
