tarvix_add_test(tst_general ${CMAKE_CURRENT_LIST_DIR}/tst_general.cpp)
tarvix_add_test(tst_login ${CMAKE_CURRENT_LIST_DIR}/tst_login.cpp)
tarvix_add_test(tst_configurarsesion ${CMAKE_CURRENT_LIST_DIR}/tst_configurarsesion.cpp)
