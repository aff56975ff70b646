target_sources(tarvix_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Actualizacion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanciaUnica.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmSys_Password.cpp
)
