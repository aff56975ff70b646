# tarvixwms-sql: the command-line statement runner for support staff.
add_executable(tarvixwms-sql
  ${CMAKE_CURRENT_LIST_DIR}/sql/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sql/Opciones.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sql/Opciones.h
  ${CMAKE_CURRENT_LIST_DIR}/sql/Salida.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sql/Salida.h
)
target_link_libraries(tarvixwms-sql PRIVATE tarvix_core tarvix_options)
