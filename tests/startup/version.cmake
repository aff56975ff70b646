tarvix_add_test(tst_version ${CMAKE_CURRENT_LIST_DIR}/tst_version.cpp)
tarvix_add_test(tst_password ${CMAKE_CURRENT_LIST_DIR}/tst_password.cpp)
