target_sources(tarvix_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Acceso.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TablaPantallas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmMenu.cpp
)
