tarvix_add_test(tst_tarvixwms_sql ${CMAKE_CURRENT_LIST_DIR}/tst_tarvixwms_sql.cpp
  ${PROJECT_SOURCE_DIR}/src/app/sql/Salida.cpp)
target_compile_definitions(tst_tarvixwms_sql PRIVATE TARVIXWMS_SQL_EXE="$<TARGET_FILE:tarvixwms-sql>")
add_dependencies(tst_tarvixwms_sql tarvixwms-sql)
