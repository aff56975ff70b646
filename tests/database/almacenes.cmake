tarvix_add_test(tst_almacenes ${CMAKE_CURRENT_LIST_DIR}/tst_almacenes.cpp)
