tarvix_add_test(tst_grilla ${CMAKE_CURRENT_LIST_DIR}/tst_grilla.cpp)
