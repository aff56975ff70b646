tarvix_add_test(tst_grillavista ${CMAKE_CURRENT_LIST_DIR}/tst_grillavista.cpp)
tarvix_add_test(tst_exportar ${CMAKE_CURRENT_LIST_DIR}/tst_exportar.cpp)
