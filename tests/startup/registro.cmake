tarvix_add_test(tst_registro ${CMAKE_CURRENT_LIST_DIR}/tst_registro.cpp)
