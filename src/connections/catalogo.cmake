# Connection profiles: the profile file (core) and the catalogue screens.
target_sources(tarvix_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Conexiones.cpp)
target_sources(tarvix_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmCat_Conexiones.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmCat_ConexionesData.cpp
)
