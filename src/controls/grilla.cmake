# The list grid of the list screens and its model.
target_sources(tarvix_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Grilla.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Grilla.h
  ${CMAKE_CURRENT_LIST_DIR}/GrillaModelo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GrillaModelo.h
)
