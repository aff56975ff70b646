# SQL Server through the ODBC driver manager.
target_sources(tarvix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OdbcConexion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OdbcConexion.h
)
