# The embedded database (SQLite), default backend of the program.
#
# Schema steps are esquema/NNN_name.sql (NNN = the PRAGMA user_version the
# step brings the file to); esquema/DatosDemo.sql fills a new file.
# Procedures are procedimientos/Xyz.cpp, each defining registrarXyz().
# Both lists are found here and compiled into the program.
set(_emb ${CMAKE_CURRENT_LIST_DIR})
set(_gen ${CMAKE_CURRENT_BINARY_DIR}/generado)

# The text of a file as the initializers of a null-ended array of raw string
# literals, each at most 8000 bytes and cut after a line break: MSVC refuses
# a literal over 16,380 bytes (and a joined one over 65,535), so no text goes
# in whole; the program joins the pieces (Embebida::unirTrozos).
function(_emb_trozos archivo salida)
  file(READ ${archivo} _t)
  string(LENGTH "${_t}" _largo)
  set(_r "")
  set(_i 0)
  while(_i LESS _largo)
    math(EXPR _resto "${_largo} - ${_i}")
    if(_resto GREATER 8000)
      string(SUBSTRING "${_t}" ${_i} 8000 _pieza)
      string(FIND "${_pieza}" "\n" _salto REVERSE)
      if(_salto LESS 0)
        message(FATAL_ERROR "${archivo}: una línea de más de 8000 bytes")
      endif()
      math(EXPR _n "${_salto} + 1")
      string(SUBSTRING "${_pieza}" 0 ${_n} _pieza)
    else()
      string(SUBSTRING "${_t}" ${_i} -1 _pieza)
      set(_n ${_resto})
    endif()
    string(APPEND _r "    R\"tarvixsql(${_pieza})tarvixsql\",\n")
    math(EXPR _i "${_i} + ${_n}")
  endwhile()
  set(${salida} "${_r}    nullptr" PARENT_SCOPE)
endfunction()

file(GLOB _emb_sql CONFIGURE_DEPENDS ${_emb}/esquema/[0-9]*.sql)
list(SORT _emb_sql)
set(_emb_trozos_pasos "")
set(_emb_pasos "")
foreach(_f IN LISTS _emb_sql)
  get_filename_component(_n ${_f} NAME)
  string(REGEX MATCH "^[0-9]+" _v "${_n}")
  math(EXPR _v "${_v}")
  _emb_trozos(${_f} _texto)
  string(APPEND _emb_trozos_pasos "const char *const paso${_v}[] = {\n${_texto}};\n")
  string(APPEND _emb_pasos "    {${_v}, paso${_v}},\n")
endforeach()
_emb_trozos(${_emb}/esquema/DatosDemo.sql _emb_demo)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_emb_sql} ${_emb}/esquema/DatosDemo.sql)

file(GLOB _emb_proc CONFIGURE_DEPENDS ${_emb}/procedimientos/*.cpp)
list(SORT _emb_proc)
set(_emb_decl "")
set(_emb_llamadas "")
foreach(_f IN LISTS _emb_proc)
  get_filename_component(_n ${_f} NAME_WE)
  string(APPEND _emb_decl "void registrar${_n}(Embebida::Procedimientos &);\n")
  string(APPEND _emb_llamadas "    registrar${_n}(p);\n")
endforeach()

file(WRITE ${_gen}/Generado.cpp.nuevo
"// Written by the build from database/embedded/esquema and procedimientos.
#include \"database/embedded/Interno.h\"
#include \"database/embedded/Procedimiento.h\"

${_emb_decl}
namespace Embebida {

namespace {
${_emb_trozos_pasos}} // namespace

const Migracion migraciones[] = {
${_emb_pasos}};
const int numeroMigraciones = int(sizeof(migraciones) / sizeof(migraciones[0]));
const char *const datosDemo[] = {
${_emb_demo}};

void registrarProcedimientos(Procedimientos &p)
{
${_emb_llamadas}}

} // namespace Embebida
")
configure_file(${_gen}/Generado.cpp.nuevo ${_gen}/Generado.cpp COPYONLY)

target_sources(tarvix_core PRIVATE
  ${_emb}/Analizador.cpp
  ${_emb}/Clave.cpp
  ${_emb}/ConexionEmbebida.cpp
  ${_emb}/Esquema.cpp
  ${_emb}/Base.cpp
  ${_emb}/Parametros.cpp
  ${_emb}/Procedimiento.cpp
  ${_emb_proc}
  ${_gen}/Generado.cpp
)
