# What every list grid offers besides the screens' own actions: order and
# filter of the rows shown, copy, export to Excel (libxlsxwriter) and CSV,
# and the location labels with Code 128 barcodes (libzint) in a PDF.
target_sources(tarvix_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GrillaVista.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GrillaAcciones.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialogos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dialogos.h
  ${CMAKE_CURRENT_LIST_DIR}/ExportarGrilla.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExportarGrilla.h
  ${CMAKE_CURRENT_LIST_DIR}/Etiquetas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Etiquetas.h
)
# libxlsxwriter ships a pkg-config file; libzint (Debian) ships none, only
# the library and zint.h.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET GLOBAL xlsxwriter)
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY NAMES zint REQUIRED)
target_include_directories(tarvix_gui PRIVATE ${ZINT_INCLUDE_DIR})
target_link_libraries(tarvix_gui PUBLIC PkgConfig::XLSXWRITER ${ZINT_LIBRARY})
