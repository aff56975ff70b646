tarvix_add_test(tst_odbc ${CMAKE_CURRENT_LIST_DIR}/tst_odbc.cpp)
tarvix_add_test(tst_odbc_tds ${CMAKE_CURRENT_LIST_DIR}/tst_odbc_tds.cpp ${CMAKE_CURRENT_LIST_DIR}/ServidorTds.h)
