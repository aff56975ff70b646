tarvix_add_test(tst_archivoini ${CMAKE_CURRENT_LIST_DIR}/tst_archivoini.cpp)
