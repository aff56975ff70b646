tarvix_add_test(tst_sql ${CMAKE_CURRENT_LIST_DIR}/tst_sql.cpp)
