tarvix_add_test(tst_odbc ${CMAKE_CURRENT_LIST_DIR}/tst_odbc.cpp)
