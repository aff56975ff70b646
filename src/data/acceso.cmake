target_sources(tarvix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Ajustes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Bitacora.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Conexion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Funciones.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Lectura.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Resultado.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sql.cpp
)
