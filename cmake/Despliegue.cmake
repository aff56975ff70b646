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

# windeployqt beside qmake, in Qt's own bin folder (Qt 6.5 and later, and
# vcpkg's Qt, have it; a qtbase 6.4 built for MinGW has none).
set(_qt_bin)
if(TARGET Qt6::qmake)
  get_target_property(_qmake Qt6::qmake IMPORTED_LOCATION)
  get_filename_component(_qt_bin "${_qmake}" DIRECTORY)
endif()
if(TARGET Qt6::Core)
  get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT _qt_core_dll)
    get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION)
  endif()
  if(_qt_core_dll)
    get_filename_component(_qt_core_bin "${_qt_core_dll}" DIRECTORY)
    list(APPEND _carpetas_dll "${_qt_core_bin}")
  endif()
endif()
find_program(TARVIX_WINDEPLOYQT windeployqt HINTS "${_qt_bin}" "${QT6_INSTALL_PREFIX}/bin")
if(TARVIX_WINDEPLOYQT)
  get_filename_component(_qt_prefijo "${TARVIX_WINDEPLOYQT}/../.." ABSOLUTE)
else()
  get_filename_component(_qt_prefijo "${Qt6_DIR}/../../.." ABSOLUTE)
endif()
set(_qt_traducciones "${_qt_prefijo}/translations")
if(QT6_INSTALL_PREFIX AND QT6_INSTALL_TRANSLATIONS)
  set(_qt_traducciones "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
endif()

if(TARVIX_WINDEPLOYQT)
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
  # At install time: the Qt runtime (plugins, compiler runtime for MinGW)
  # for the three programs, with Qt's Spanish translations only.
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
  ")
else()
  # No windeployqt (MinGW cross build from Debian): every DLL the programs
  # and Qt's plugins load is found by reading their import tables, in the
  # libraries' folders and the compiler's; only those are copied, never a
  # system DLL.
  if(MINGW)
    foreach(_dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
        OUTPUT_VARIABLE _ruta OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(IS_ABSOLUTE "${_ruta}" AND EXISTS "${_ruta}")
        get_filename_component(_dir "${_ruta}" DIRECTORY)
        list(APPEND _carpetas_dll "${_dir}")
      endif()
    endforeach()
    list(APPEND _carpetas_dll "/usr/${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32/lib")
    list(REMOVE_DUPLICATES _carpetas_dll)
  endif()
  foreach(_plugin IN ITEMS QWindowsIntegrationPlugin:platforms QWindowsVistaStylePlugin:styles)
    string(REPLACE ":" ";" _par "${_plugin}")
    list(GET _par 0 _nombre)
    list(GET _par 1 _carpeta)
    if(TARGET Qt6::${_nombre})
      get_target_property(_ruta Qt6::${_nombre} IMPORTED_LOCATION_RELEASE)
      if(NOT _ruta)
        get_target_property(_ruta Qt6::${_nombre} IMPORTED_LOCATION)
      endif()
      install(FILES "${_ruta}" DESTINATION ${_carpeta})
    elseif(NOT _nombre STREQUAL "QWindowsVistaStylePlugin")
      message(FATAL_ERROR "Falta el complemento de Qt ${_nombre}")
    endif()
  endforeach()
  # Qt's DLLs by their targets: the import tables name them in lower case
  # and a Linux host finds files by their exact name (Qt6Core.dll).
  foreach(_modulo IN ITEMS Core Gui Widgets)
    install(FILES "$<TARGET_FILE:Qt6::${_modulo}>" DESTINATION .)
  endforeach()
  install(TARGETS ${_programas}
    RUNTIME_DEPENDENCY_SET tarvix_dll
    RUNTIME DESTINATION .)
  install(RUNTIME_DEPENDENCY_SET tarvix_dll
    DESTINATION .
    DIRECTORIES ${_carpetas_dll}
    PRE_INCLUDE_REGEXES
      "^[Ll][Ii][Bb][Ss][Qq][Ll][Ii][Tt][Ee]" "^[Ss][Qq][Ll][Ii][Tt][Ee]"
      "[Xx][Ll][Ss][Xx][Ww][Rr][Ii][Tt][Ee][Rr]" "[Zz][Ii][Nn][Tt]" "[Zz][Ll][Ii][Bb]"
      "^libstdc" "^libgcc_s" "^libwinpthread"
    PRE_EXCLUDE_REGEXES ".*")
endif()

# Qt's Spanish translations beside the program, where it looks first.
if(EXISTS "${_qt_traducciones}/qtbase_es.qm")
  install(FILES "${_qt_traducciones}/qtbase_es.qm" DESTINATION .)
else()
  message(WARNING "No se encontró qtbase_es.qm en ${_qt_traducciones}")
endif()

# The demo profile: a Kavo.ini whose one connection is the embedded demo
# database, created in the program's folder at the first login.
install(FILES "${PROJECT_SOURCE_DIR}/resources/Kavo-demo.ini" DESTINATION . RENAME Kavo.ini)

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
  # folder: it must be one its user can write. The installer installs for
  # the user who runs it, without administrator rights, into the user's
  # own programs folder (the user may choose another), and so starts the
  # program on its finish page as that user. The later RequestExecutionLevel
  # of CPACK_NSIS_DEFINES is the one NSIS keeps.
  set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\Programs")
  set(CPACK_NSIS_DEFINES "RequestExecutionLevel user")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN "tarvixwms.exe")
endif()
include(CPack)
