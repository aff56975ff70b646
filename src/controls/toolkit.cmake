target_sources(tarvix_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Teclado.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TDBCombo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LlenarCombo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarraHerramientas.cpp
)
# Toolbar pictures (PNG, rendered from the SVGs beside them by generar.sh).
target_sources(tarvix_gui PRIVATE ${PROJECT_SOURCE_DIR}/resources/iconos.qrc)
