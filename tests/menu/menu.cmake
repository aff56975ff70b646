tarvix_add_test(tst_menu ${CMAKE_CURRENT_LIST_DIR}/tst_menu.cpp)
tarvix_add_test(tst_acceso ${CMAKE_CURRENT_LIST_DIR}/tst_acceso.cpp)
