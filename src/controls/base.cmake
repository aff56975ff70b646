target_sources(tarvix_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Estado.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mensajes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pantalla.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Programa.cpp
)
target_sources(tarvix_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BarraEstado.cpp)
