tarvix_add_test(tst_racks_servidor ${CMAKE_CURRENT_LIST_DIR}/tst_racks_servidor.cpp)
