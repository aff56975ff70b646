# Start-up, login and session set-up.
target_sources(tarvix_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/General.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fLogin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurarSesion.cpp
)

# The 26 built-in company pictures and the "no logo" picture, as :/logos/...
file(GLOB _logos CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/logos/*.png)
qt_add_resources(tarvix_gui "logos"
  PREFIX "/logos"
  BASE ${PROJECT_SOURCE_DIR}/resources/logos
  FILES ${_logos}
)
