#pragma once

// What the pieces of the ODBC connection share: wide texts, the diagnostic
// records of a handle, the error they stand for, the streamed reader.

#include "data/Lectura.h"
#include "data/OdbcConexion.h"

#include <QList>
#include <QString>
#include <QStringView>

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the ODBC wide character must be UTF-16");

namespace OdbcInterno {

inline SQLWCHAR *ancho(const QString &texto)
{
    return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(texto.utf16()));
}

inline QString desdeAncho(const SQLWCHAR *texto, qsizetype largo)
{
    return QStringView(reinterpret_cast<const char16_t *>(texto), largo).toString();
}

// The diagnostic records of a handle, the drivers' "[vendor]" prefixes off.
QList<Odbc::Diagnostico> diagnosticos(SQLSMALLINT tipo, SQLHANDLE handle);

enum class Momento { Conectar, Sentencia };

// A call that returned SQL_SUCCESS_WITH_INFO (or SQL_NO_DATA) may still
// carry an error: FreeTDS hands back the rows read before an error that
// arrived among them (a deadlock victim, a row's arithmetic error, a lock
// time-out) with information, the error only in the diagnostic records.
// Warnings (state class 01: PRINT, "Null value is eliminated") pass; an
// error, or a link that broke, fails the statement with its number.
void fallarSiHayError(SQLSMALLINT tipo, SQLHANDLE handle, int segundos);

// Throws the error the records of a failed call stand for (Odbc::error).
[[noreturn]] void lanzar(SQLSMALLINT tipo, SQLHANDLE handle, Momento momento, int segundos,
                         const QString &clave = QString());

// Closes a statement's cursor when the scope ends; pending answers are
// dropped.
struct CerrarCursor
{
    SQLHSTMT sentencia;
    ~CerrarCursor() { SQLFreeStmt(sentencia, SQL_CLOSE); }
};

// Streams an answer: in blocks of rows into column arrays bound once, when
// every column can be bound and the driver takes a row array; otherwise one
// row at a time. tiempo: the statement's time limit (for the messages).
void entregarRespuesta(SQLHSTMT st, SQLSMALLINT columnas, int tiempo, ReceptorFilas &receptor);

// True when the last call failed for being out of sequence (HY010): a
// driver without batches has no further answer to walk.
bool esErrorDeSecuencia(SQLHSTMT st);

} // namespace OdbcInterno
