# Windows deployment: `cmake --install` puts the program, Updrun and
# tarvixwms-sql in one folder (the program's folder: Kavo.ini, the settings
# file and the update copy live there too) with everything they need to
# run: the Qt runtime through windeployqt, Qt's Spanish translations, and
# the DLLs of SQLite, libxlsxwriter, libzint and whatever those load.
# `cpack` packs that folder as a ZIP (and an NSIS installer when NSIS is
# present).

set(_programas tarvixwms-sql Updrun)
if(TARGET tarvixwms)
  list(PREPEND _programas tarvixwms)
endif()

# The folders holding the libraries' DLLs: vcpkg keeps them in bin/ beside
# lib/ of each package prefix.
set(_carpetas_dll)
foreach(_lib IN ITEMS "${SQLite3_LIBRARY}" "${SQLite3_LIBRARIES}" "${XLSXWRITER_LIBRARY}" "${ZINT_LIBRARY}")
  if(_lib)
    get_filename_component(_dir "${_lib}" DIRECTORY)
    list(APPEND _carpetas_dll "${_dir}" "${_dir}/../bin")
  endif()
endforeach()
foreach(_prefijo IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND _carpetas_dll "${_prefijo}/bin")
endforeach()
list(REMOVE_DUPLICATES _carpetas_dll)
set(_buscar_dll)
if(_carpetas_dll)
  set(_buscar_dll DIRECTORIES ${_carpetas_dll})
endif()

install(TARGETS ${_programas}
  RUNTIME_DEPENDENCY_SET tarvix_dll
  RUNTIME DESTINATION .)
install(RUNTIME_DEPENDENCY_SET tarvix_dll
  DESTINATION .
  ${_buscar_dll}
  # Qt and the compiler's runtime come through windeployqt; the system's
  # own DLLs (odbc32, kernel32, the api sets...) are never copied.
  PRE_EXCLUDE_REGEXES
    "^api-ms-" "^ext-ms-" "^[Qq][Tt]6" "^[Oo][Dd][Bb][Cc]32" "^msvcp" "^vcruntime" "^concrt" "^ucrtbase"
    "^libstdc\\+\\+" "^libgcc_s" "^libwinpthread"
  POST_EXCLUDE_REGEXES ".*[/\\\\][Ss]ystem32[/\\\\].*" ".*[/\\\\][Ww]indows[/\\\\].*")

# windeployqt beside qmake, in Qt's own bin folder.
set(_qt_bin)
if(TARGET Qt6::qmake)
  get_target_property(_qmake Qt6::qmake IMPORTED_LOCATION)
  get_filename_component(_qt_bin "${_qmake}" DIRECTORY)
endif()
find_program(TARVIX_WINDEPLOYQT windeployqt HINTS "${_qt_bin}" "${QT6_INSTALL_PREFIX}/bin" REQUIRED)
get_filename_component(_qt_prefijo "${TARVIX_WINDEPLOYQT}/../.." ABSOLUTE)
set(_qt_traducciones "${_qt_prefijo}/translations")
if(QT6_INSTALL_PREFIX AND QT6_INSTALL_TRANSLATIONS)
  set(_qt_traducciones "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
endif()

# The compiler's runtime: MSVC's through CMake's own module, MinGW's
# (libstdc++, libgcc, winpthread) through windeployqt.
set(_runtime)
if(MSVC)
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
  include(InstallRequiredSystemLibraries)
else()
  set(_runtime --compiler-runtime)
endif()

set(_exes)
foreach(_p IN LISTS _programas)
  list(APPEND _exes "$<TARGET_FILE_NAME:${_p}>")
endforeach()
# At install time: the Qt runtime (plugins, compiler runtime for MinGW) for
# the three programs, with Qt's Spanish translations only; qtbase_es.qm is
# also placed beside the program, where it looks first.
install(CODE "
  set(_destino \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(_exes \"${_exes}\")
  list(TRANSFORM _exes PREPEND \"\${_destino}/\")
  execute_process(
    COMMAND \"${TARVIX_WINDEPLOYQT}\" --dir \"\${_destino}\" --translations es --no-system-d3d-compiler
            --no-opengl-sw ${_runtime} \${_exes}
    RESULT_VARIABLE _r)
  if(NOT _r EQUAL 0)
    message(FATAL_ERROR \"windeployqt falló (\${_r})\")
  endif()
  if(EXISTS \"${_qt_traducciones}/qtbase_es.qm\")
    file(INSTALL \"${_qt_traducciones}/qtbase_es.qm\" DESTINATION \"\${_destino}\")
  else()
    message(WARNING \"No se encontró qtbase_es.qm en ${_qt_traducciones}\")
  endif()
")

set(CPACK_PACKAGE_NAME "TarvixWMS")
set(CPACK_PACKAGE_VENDOR "TarvixOne")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TarvixWMS: administración del módulo de almacenes de TarvixOne")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "TarvixWMS")
set(CPACK_PACKAGE_FILE_NAME "TarvixWMS-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_EXECUTABLES "tarvixwms" "TarvixWMS")
set(CPACK_GENERATOR "ZIP")
find_program(TARVIX_MAKENSIS makensis)
if(TARVIX_MAKENSIS)
  list(APPEND CPACK_GENERATOR "NSIS")
  set(CPACK_NSIS_DISPLAY_NAME "TarvixWMS")
  set(CPACK_NSIS_PACKAGE_NAME "TarvixWMS ${PROJECT_VERSION}")
  # Kavo.ini, tarvixwms.conf and the updates are written in the program's
  # folder: the installer asks for it, and it must be one its users can
  # write (not Program Files).
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN "tarvixwms.exe")
endif()
include(CPack)
