/*
 * Runs a TDS server on loopback that answers from the embedded database, so the FreeTDS driver can
 * reach it as it would SQL Server. The constructor binds an ephemeral port and starts an accept
 * thread, and each accepted connection gets its own thread running conversar(). That loop answers
 * PRELOGIN and LOGIN7, opening a per-link embedded connection, and then turns each SQL batch into
 * an answer through responder(). responder() first offers the batch to a test hook and handles
 * session chatter itself. Otherwise it runs the batch, types each column from the scripts' table
 * or by inference, and armar() encodes the tokens. The mutex guards the batch log, the programmed
 * faults, the hook and the link list. A programmed fault cuts the encoded answer at offsets that
 * armar() records.
 */
#include "FrenteTds.h"

#include "Enchufes.h"
#include "Tds.h"

#include "data/Conexion.h"
#include "data/ErrorBd.h"
#include "database/embedded/Analizador.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <QStringView>

#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>

using namespace tds;
using Tipo = FrenteTds::Tipo;

namespace {

// The database's collation, Modern_Spanish_CI_AS (LCID 0x0C0A, case
// insensitive, accent sensitive, code page 1252), as TDS writes it.
const QByteArray Intercalacion = QByteArray::fromHex("0a0cd00000");
// Server name passed with every message token built here.
const QString NombreServidor = QStringLiteral("FRENTE");

// ---------------------------------------------------------------------------
// Column types of the answers, as the scripts of database/mssql declare them
// (tables in 01_tablas.sql, computed columns in the procedures).

QString clave(const QString &procedimiento, const QString &opcion, const QString &columna)
{
    // Keys are lowercased, so lookups ignore case. An empty procedure and option give the general
    // key "||columna".
    return procedimiento.toLower() + QLatin1Char('|') + opcion.toLower() + QLatin1Char('|') + columna.toLower();
}

const QHash<QString, Tipo> &tiposDeScripts()
{
    // Built once on first use. general() entries apply to any procedure, and propio() entries only
    // to one procedure (and option, when one is given).
    static const QHash<QString, Tipo> tipos = [] {
        QHash<QString, Tipo> t;
        const auto nv = [](int n) { return Tipo::de(Tipo::NVarChar, n); };
        const auto entero = Tipo::de(Tipo::Int);
        const auto fecha = Tipo::de(Tipo::DateTime);
        const auto real = Tipo::de(Tipo::Float);
        const auto general = [&t](const char *columna, Tipo tipo) {
            t.insert(clave(QString(), QString(), QString::fromLatin1(columna)), tipo);
        };
        const auto propio = [&t](const char *proc, const char *opcion, const char *columna, Tipo tipo) {
            t.insert(clave(QString::fromLatin1(proc), QString::fromLatin1(opcion), QString::fromLatin1(columna)), tipo);
        };
        // SYSDATA, start-up and menu.
        general("NOMCORP", Tipo::de(Tipo::NVarChar, 200, false));
        general("LOGO_INDEX", Tipo::de(Tipo::SmallInt, 0, false));
        general("IdCliente", Tipo::de(Tipo::SmallInt));
        general("LOGO", Tipo::de(Tipo::VarBinary, Tipo::Max));
        general("VJVER", Tipo::de(Tipo::VarChar, 20, false));
        general("Error", Tipo::de(Tipo::NVarChar, 4000, false));
        general("Usuario", nv(100));
        general("ResetPassword", Tipo::de(Tipo::Int, 0, false));
        general("Timer", Tipo::de(Tipo::Int, 0, false));
        general("IdMenu", Tipo::de(Tipo::VarChar, 20));
        general("Nombre", nv(100));
        general("IdTabla", entero);
        // An empty option makes this entry apply to every option of that procedure.
        propio("orvPermisos", "", "ERROR", Tipo::de(Tipo::Int, 0, false));
        propio("orvSetUsuarios", "", "ERROR", Tipo::de(Tipo::Int, 0, false));
        // Warehouses, storage areas, users.
        general("IdAlmacen", entero);
        general("CodigoAlmacen", nv(5));
        general("Almacen", nv(100));
        general("Tipo", Tipo::de(Tipo::Char, 1));
        general("TipoD", nv(21));
        general("Estado", Tipo::de(Tipo::Char, 1));
        general("IdUsuarioCrea", nv(20));
        general("FechaCrea", fecha);
        general("IdUsuarioModifica", nv(20));
        general("FechaModifica", fecha);
        general("IdBodega", nv(20));
        general("IdUsuario", nv(20));
        // Racks and locations.
        general("IdRack", entero);
        general("Descripcion", nv(50));
        general("DTipo", nv(100));
        general("Bodega", nv(100));
        general("Alto", real);
        general("Ancho", real);
        general("Profundidad", real);
        general("Niveles", entero);
        general("Columnas", entero);
        general("Particiones", entero);
        general("IdUbicacion", entero);
        general("Nivel", entero);
        general("Columna", entero);
        general("Particion", entero);
        // Option entries override the general column of the same name. For example, Tipo is
        // CHAR(1) in general but VARCHAR(10) for option 07.
        propio("orvGetWMSAlmacenes", "06", "Tipo", nv(100));
        propio("orvGetWMSAlmacenes", "07", "Tipo", Tipo::de(Tipo::VarChar, 10));
        propio("orvGetWMSAlmacenes", "07", "Descripcion", nv(100));
        propio("orvGetWMSAlmacenes", "08", "Tipo", Tipo::de(Tipo::VarChar, 10));
        propio("orvGetWMSAlmacenes", "09", "Tipo", Tipo::de(Tipo::Int, 0, false));
        propio("orvGetWMSAlmacenes", "09", "Descripcion", nv(100));
        propio("orvGetWMSAlmacenes", "11", "Tipo", nv(100));
        propio("orvGetWMSAlmacenes", "11", "Estado", Tipo::de(Tipo::Int, 0, false));
        propio("orvSetWmsAlmacenes", "12", "Eliminadas", Tipo::de(Tipo::Int, 0, false));
        // Movements.
        general("IdTask", entero);
        general("Serie", nv(10));
        general("Numero", entero);
        general("Fecha", fecha);
        general("Notas", nv(400));
        general("IdPresentacion", entero);
        general("Presentacion", nv(100));
        general("Proveedor", nv(100));
        general("Numero_Lote", nv(50));
        // DECIMAL(18,4): cabe() accepts magnitudes below 10^14, and valor() sends the value times
        // 10^4.
        general("Cantidad", Tipo::decimal(18, 4));
        propio("orvGetWMSPendientes", "01", "Tipo", nv(20));
        propio("orvGetWMSPendientes", "02", "Descripcion", nv(200));
        return t;
    }();
    return tipos;
}

// ---------------------------------------------------------------------------
// Values.

std::optional<QDateTime> fechaDe(const QVariant &v)
{
    // A date becomes midnight of that day. A string is trimmed and tried against each format in
    // turn, and the first valid one wins. Any other type gives no date.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString t = v.toString().trimmed();
    for (const char *formato : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime f = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (f.isValid())
            return f;
    }
    return std::nullopt;
}

bool esTexto(const Tipo &t)
{
    return t.clase == Tipo::Char || t.clase == Tipo::VarChar || t.clase == Tipo::NVarChar;
}

// True when the column type holds the value as SQL Server would hold it.
bool cabe(const Tipo &t, const QVariant &v)
{
    // NULL fits any type; responder() marks the column nullable on its own.
    if (v.isNull())
        return true;
    bool ok = false;
    switch (t.clase) {
    case Tipo::Int:
    case Tipo::SmallInt:
    case Tipo::BigInt:
    case Tipo::Bit: {
        // A double counts as integral only when it is whole, so 3.0 fits INT but 2.5 does not.
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            if (d != std::floor(d))
                return false;
        }
        if (v.typeId() == QMetaType::QByteArray)
            return false;
        const qint64 n = v.toLongLong(&ok);
        // A bool is accepted even when its conversion reports failure.
        if (!ok && v.typeId() == QMetaType::Bool)
            ok = true;
        if (!ok)
            return false;
        if (t.clase == Tipo::Int)
            return n >= INT32_MIN && n <= INT32_MAX;
        if (t.clase == Tipo::SmallInt)
            return n >= INT16_MIN && n <= INT16_MAX;
        return true;
    }
    case Tipo::Decimal: {
        const double d = v.toDouble(&ok);
        // Digits left of the point are bounded by precision minus scale, so DECIMAL(18,4) takes
        // |d| < 10^14.
        return ok && v.typeId() != QMetaType::QByteArray && std::fabs(d) < std::pow(10.0, t.precision - t.escala);
    }
    case Tipo::Float:
        v.toDouble(&ok);
        return ok && v.typeId() != QMetaType::QByteArray;
    case Tipo::DateTime:
        return fechaDe(v).has_value();
    case Tipo::VarBinary:
        return v.typeId() == QMetaType::QByteArray;
    case Tipo::Char:
    case Tipo::VarChar:
    case Tipo::NVarChar:
        if (v.typeId() == QMetaType::QByteArray)
            return false;
        // Length is counted in QString code units against the declared length; MAX takes any
        // length.
        return t.largo == Tipo::Max || v.toString().size() <= t.largo;
    }
    return false;
}

// A type that holds every value of the column (the scripts say nothing, or
// their type does not hold what the engine gave).
Tipo tipoInferido(const QList<QVariant> &valores)
{
    // Counts each kind of non-null value. Only the largest integer magnitude and the longest text
    // length are tracked.
    int enteros = 0, reales = 0, binarios = 0, fechas = 0, otros = 0;
    qsizetype largo = 0;
    qint64 mayor = 0;
    for (const QVariant &v : valores) {
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            ++enteros;
            mayor = qMax(mayor, qAbs(v.toLongLong()));
            break;
        case QMetaType::Double:
            ++reales;
            break;
        case QMetaType::QByteArray:
            ++binarios;
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            ++fechas;
            break;
        default:
            ++otros;
            largo = qMax(largo, v.toString().size());
        }
    }
    // Integers alone give INT, or BIGINT once a magnitude passes INT32_MAX (3000000000 gives
    // BIGINT). Doubles, with or without integers, give FLOAT. Text, a mix with dates or bytes, or
    // no non-null value at all fall to NVARCHAR(4000), or NVARCHAR(MAX) past 4000 characters.
    if (otros == 0 && binarios == 0 && fechas == 0 && reales == 0 && enteros > 0)
        return Tipo::de(mayor > INT32_MAX ? Tipo::BigInt : Tipo::Int);
    if (otros == 0 && binarios == 0 && fechas == 0 && reales > 0)
        return Tipo::de(Tipo::Float);
    if (otros == 0 && binarios == 0 && enteros == 0 && reales == 0 && fechas > 0)
        return Tipo::de(Tipo::DateTime);
    if (binarios > 0 && otros == 0 && enteros == 0 && reales == 0 && fechas == 0)
        return Tipo::de(Tipo::VarBinary, Tipo::Max);
    return Tipo::de(Tipo::NVarChar, largo > 4000 ? Tipo::Max : 4000);
}

QByteArray enCodigo1252(const QString &s)
{
    // Code points below 256 are kept as single bytes; any other becomes '?'.
    QByteArray b;
    b.reserve(s.size());
    for (QChar c : s)
        b.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    return b;
}

bool esPlp(const Tipo &t)
{
    // Only MAX-length text and binary go as PLP. Everything else carries a 16-bit length or a
    // fixed width.
    return t.largo == Tipo::Max && (esTexto(t) || t.clase == Tipo::VarBinary);
}

// TYPE_INFO of a column.
void tipoInfo(QByteArray &b, const Tipo &t)
{
    // A non-nullable column gets the fixed-width type byte with no length. A nullable one gets the
    // variable form plus its byte width, so nulo() can send a NULL as a zero length byte.
    const bool fijo = !t.nulos;
    switch (t.clase) {
    case Tipo::Int:
        b.append(char(fijo ? 0x38 : 0x26));
        if (!fijo)
            b.append(char(4));
        break;
    case Tipo::SmallInt:
        b.append(char(fijo ? 0x34 : 0x26));
        if (!fijo)
            b.append(char(2));
        break;
    case Tipo::BigInt:
        b.append(char(fijo ? 0x7F : 0x26));
        if (!fijo)
            b.append(char(8));
        break;
    case Tipo::Bit:
        b.append(char(fijo ? 0x32 : 0x68));
        if (!fijo)
            b.append(char(1));
        break;
    case Tipo::Float:
        b.append(char(fijo ? 0x3E : 0x6D));
        if (!fijo)
            b.append(char(8));
        break;
    case Tipo::DateTime:
        b.append(char(fijo ? 0x3D : 0x6F));
        if (!fijo)
            b.append(char(8));
        break;
    case Tipo::Decimal:
        b.append(char(0x6A));
        // The width follows the precision: up to 9 digits 5 bytes, up to 19 digits 9 bytes, else
        // 13. Each count includes the sign byte that valor() writes.
        b.append(char(t.precision <= 9 ? 5 : t.precision <= 19 ? 9 : 13));
        b.append(char(t.precision)).append(char(t.escala));
        break;
    case Tipo::Char:
        b.append(char(0xAF));
        le16(b, quint16(t.largo));
        b += Intercalacion;
        break;
    case Tipo::VarChar:
        b.append(char(0xA7));
        le16(b, t.largo == Tipo::Max ? 0xFFFF : quint16(t.largo));
        b += Intercalacion;
        break;
    case Tipo::NVarChar:
        b.append(char(0xE7));
        // NVARCHAR declares its length in bytes, two per character, so NVARCHAR(100) writes 200
        // and MAX writes 0xFFFF.
        le16(b, t.largo == Tipo::Max ? 0xFFFF : quint16(t.largo * 2));
        b += Intercalacion;
        break;
    case Tipo::VarBinary:
        b.append(char(0xA5));
        le16(b, t.largo == Tipo::Max ? 0xFFFF : quint16(t.largo));
        break;
    }
}

QByteArray columnas(const QList<FrenteTds::Columna> &cols)
{
    // A column count, then for each column its user type, its flags, its type info and its name.
    QByteArray b(1, char(0x81));
    le16(b, quint16(cols.size()));
    for (const FrenteTds::Columna &c : cols) {
        le32(b, 0);                      // user type
        le16(b, c.tipo.nulos ? 0x0001 : 0x0000); // flags: nullable
        tipoInfo(b, c.tipo);
        b += bVarchar(c.nombre);
    }
    return b;
}

// The bytes of a long value, sent as PLP in pieces of at most 8000 bytes.
void plp(QByteArray &b, const QByteArray &datos)
{
    // The total length comes first, then chunks each prefixed by their own length, and a
    // zero-length chunk ends the value. 20000 bytes go as 8000, 8000 and 4000.
    le64(b, quint64(datos.size()));
    for (qsizetype i = 0; i < datos.size(); i += 8000) {
        const qsizetype n = qMin<qsizetype>(8000, datos.size() - i);
        le32(b, quint32(n));
        b.append(datos.constData() + i, n);
    }
    le32(b, 0);
}

void valor(QByteArray &b, const Tipo &t, const QVariant &v)
{
    const bool fijo = !t.nulos;
    switch (t.clase) {
    case Tipo::Int:
    case Tipo::SmallInt:
    case Tipo::BigInt: {
        const qint64 n = v.toLongLong();
        // The value is truncated to the column's width. A nullable column first writes that width
        // as a length byte.
        const int ancho = t.clase == Tipo::Int ? 4 : t.clase == Tipo::SmallInt ? 2 : 8;
        if (!fijo)
            b.append(char(ancho));
        if (ancho == 2)
            le16(b, quint16(qint16(n)));
        else if (ancho == 4)
            le32(b, quint32(qint32(n)));
        else
            le64(b, quint64(n));
        break;
    }
    case Tipo::Bit:
        if (!fijo)
            b.append(char(1));
        // Bools are taken as they are; anything else is true when nonzero.
        b.append(char(v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong() != 0));
        break;
    case Tipo::Float: {
        const double d = v.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        if (!fijo)
            b.append(char(8));
        le64(b, bits);
        break;
    }
    case Tipo::Decimal: {
        // Sign, then the value times 10^scale as an unsigned integer,
        // rounded half away from zero as SQL Server rounds.
        const double d = v.toDouble();
        // Worked case, DECIMAL(18,4) with -12.5: the scaled value is 125000 and the width is 8.
        // The length byte is 9 and the sign byte is 0, followed by 125000 in 8 bytes.
        const quint64 escalado = quint64(std::llround(std::fabs(d) * std::pow(10.0, t.escala)));
        const int ancho = t.precision <= 9 ? 4 : t.precision <= 19 ? 8 : 12;
        b.append(char(ancho + 1));
        // Sign byte 1 means positive. A negative value that rounds to zero is sent as positive, so
        // no negative zero appears.
        b.append(char(d < 0 && escalado != 0 ? 0 : 1));
        if (ancho == 4)
            le32(b, quint32(escalado));
        else
            le64(b, escalado);
        // For 12-byte decimals the scaled value fills only the low eight bytes, and four zero
        // bytes follow.
        if (ancho == 12)
            le32(b, 0);
        break;
    }
    case Tipo::DateTime: {
        // Every non-null value reaching here either passed cabe() for a scripts type or came from
        // dates when the type was inferred, so fechaDe() has a value.
        const QDateTime f = *fechaDe(v);
        if (!fijo)
            b.append(char(8));
        // Day count from the base day, then the time of day in three-hundredths of a second. Noon
        // is 43200000 ms × 0.3 = 12960000.
        le32(b, quint32(qint32(QDate(1900, 1, 1).daysTo(f.date()))));
        // 1/300 of a second, rounded as SQL Server rounds (.000, .003, .007).
        le32(b, quint32(std::llround(f.time().msecsSinceStartOfDay() * 0.3)));
        break;
    }
    case Tipo::Char:
    case Tipo::VarChar: {
        QByteArray t1252 = enCodigo1252(v.toString());
        // CHAR is padded with spaces up to the declared length, counted in bytes after conversion.
        if (t.clase == Tipo::Char && t1252.size() < t.largo)
            t1252.append(QByteArray(t.largo - t1252.size(), ' '));
        if (esPlp(t)) {
            plp(b, t1252);
        } else {
            le16(b, quint16(t1252.size()));
            b += t1252;
        }
        break;
    }
    case Tipo::NVarChar: {
        // The 16-bit prefix is ucs2()'s byte count, not the number of characters.
        const QByteArray u = ucs2(v.toString());
        if (esPlp(t)) {
            plp(b, u);
        } else {
            le16(b, quint16(u.size()));
            b += u;
        }
        break;
    }
    case Tipo::VarBinary: {
        const QByteArray d = v.toByteArray();
        if (esPlp(t)) {
            plp(b, d);
        } else {
            le16(b, quint16(d.size()));
            b += d;
        }
        break;
    }
    }
}

void nulo(QByteArray &b, const Tipo &t)
{
    if (esPlp(t)) {
        // A NULL PLP value is the all-ones 64-bit length. Other variable types use 0xFFFF, and
        // fixed-width nullable types use a zero length byte.
        le64(b, 0xFFFFFFFFFFFFFFFFull);
        return;
    }
    switch (t.clase) {
    case Tipo::Char:
    case Tipo::VarChar:
    case Tipo::NVarChar:
    case Tipo::VarBinary:
        le16(b, 0xFFFF);
        break;
    default:
        b.append(char(0));
    }
}

// One row: ROW (a NULL written as its type's NULL), or NBCROW (a bitmap of
// the NULLs, then the other values) when it holds more than one NULL, as
// SQL Server does to save room.
QByteArray fila(const QList<FrenteTds::Columna> &cols, const QVariantList &valores)
{
    // Two or more NULLs switch the row to the bitmap form; a single NULL stays inline.
    int nulos = 0;
    for (const QVariant &v : valores)
        nulos += v.isNull() ? 1 : 0;
    QByteArray b;
    if (nulos < 2) {
        b.append(char(0xD1));
        for (qsizetype i = 0; i < cols.size(); ++i) {
            if (valores.at(i).isNull())
                nulo(b, cols.at(i).tipo);
            else
                valor(b, cols.at(i).tipo, valores.at(i));
        }
        return b;
    }
    b.append(char(0xD2));
    // One bit per column, lowest bit first. With 10 columns the map is 2 bytes, and a NULL in
    // column 9 sets bit 1 of the second byte.
    QByteArray mapa((cols.size() + 7) / 8, char(0));
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (valores.at(i).isNull())
            mapa[i / 8] = char(quint8(mapa[i / 8]) | (1u << (i % 8)));
    b += mapa;
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (!valores.at(i).isNull())
            valor(b, cols.at(i).tipo, valores.at(i));
    return b;
}

// SQL Server's class (severity) for an error number.
quint8 gravedadDe(long numero)
{
    switch (numero) {
    case 102:
    case 105:
    case 156:
    case 170:
        return 15;
    case 2627:
    case 2601:
        return 14;
    default:
        return 16;
    }
}

// An answer laid out as tokens, with the places where a fault may cut it.
struct Salida
{
    QByteArray datos;
    qsizetype enFilas = 0;       // after the column names and the first row
    qsizetype antesDelFinal = 0; // before the final DONE / DONEPROC
};

// Lays out the messages, then the column metadata and rows, then the closing DONE tokens,
// recording the cut points that programmed faults use.
Salida armar(const QList<FrenteTds::Columna> &cols, const QList<QVariantList> &filas, const QStringList &avisos,
             bool procedimiento, const QString &nombreProc)
{
    Salida s;
    for (const QString &aviso : avisos)
        s.datos += mensaje(char(0xAB), 0, 1, 0, aviso, NombreServidor, nombreProc);
    if (!cols.isEmpty()) {
        s.datos += columnas(cols);
        for (qsizetype i = 0; i < filas.size(); ++i) {
            s.datos += fila(cols, filas.at(i));
            // enFilas is first set after row 0. With more than two rows it moves to after row
            // size/2 - 1, so with 5 rows it lands after the second row and with 3 rows after the
            // first.
            if (i == 0 || (filas.size() > 2 && i == filas.size() / 2 - 1))
                s.enFilas = s.datos.size();
        }
        // With no rows, the cut falls right after the column metadata.
        if (filas.isEmpty())
            s.enFilas = s.datos.size();
    }
    const quint64 n = quint64(filas.size());
    // A procedure closes its result set with an in-procedure DONE carrying the row count, then a
    // zero return status and a final DONEPROC. A plain batch ends in one counted DONE: the row
    // count, or 1 when there was no result set.
    if (procedimiento) {
        if (!cols.isEmpty())
            s.datos += done(HayMas, n, TokDoneEnProc, CmdSelect);
        s.datos += QByteArray(1, char(0x79)) + QByteArray(4, char(0)); // RETURNSTATUS 0
        s.antesDelFinal = s.datos.size();
        s.datos += done(0, 0, TokDoneProc, CmdEjecutar);
    } else {
        s.antesDelFinal = s.datos.size();
        s.datos += done(ConCuenta, cols.isEmpty() ? 1 : n, TokDone, CmdSelect);
    }
    // Without columns, enFilas would stay 0, which is the AlInicio position, so it falls back to
    // before the final token.
    if (s.enFilas == 0)
        s.enFilas = s.antesDelFinal;
    return s;
}

Salida armarError(const ErrorBd &e, bool enProcedimiento, const QString &nombreProc)
{
    long numero = e.numero();
    // Timeouts take the lock-timeout number, and a non-positive number is sent as 50000.
    if (numero == NumeroError::TiempoAgotado)
        numero = 1222; // Lock request time out period exceeded.
    else if (numero <= 0)
        numero = 50000;
    Salida s;
    s.datos = mensaje(char(0xAA), qint32(numero), 1, gravedadDe(numero), e.descripcion(), NombreServidor,
                      enProcedimiento ? nombreProc : QString());
    if (enProcedimiento) {
        s.datos += QByteArray(1, char(0x79)) + QByteArray::fromHex("faffffff"); // RETURNSTATUS -6
        s.antesDelFinal = s.datos.size();
        s.datos += done(ConError, 0, TokDoneProc, CmdEjecutar);
    } else {
        s.antesDelFinal = s.datos.size();
        s.datos += done(ConError, 0, TokDone, CmdSelect);
    }
    // Errors have no rows, so an EnFilas fault cuts at the same place as AntesDelFinal.
    s.enFilas = s.antesDelFinal;
    return s;
}

struct FallaProgramada
{
    // A substring the batch must contain; an empty one matches any batch.
    QString contiene;
    FrenteTds::Falla falla;
    FrenteTds::Momento momento;
};

// A thread of Qt's (not std::thread): built with MinGW, a std::thread that
// matched a QRegularExpression crashes as it ends, when the C++ runtime frees
// Qt's per-thread matching stack after that thread's storage is gone.
class Hilo
{
public:
    Hilo() = default;
    // The thread starts as soon as the Hilo is built.
    template <typename F>
    explicit Hilo(F f)
        : m_hilo(QThread::create(std::move(f)))
    {
        m_hilo->start();
    }
    // Waits for the thread and drops it. On an empty Hilo, or on a second call, it does nothing.
    void join()
    {
        if (m_hilo) {
            m_hilo->wait();
            m_hilo.reset();
        }
    }

private:
    std::unique_ptr<QThread> m_hilo;
};

// One client connection: its socket, set to -1 once closed, its thread, and a flag the accept loop
// reads to join and drop finished links.
struct Enlace
{
    std::atomic<int> socket{-1};
    Hilo hilo;
    std::atomic<bool> terminado{false};
};

} // namespace

// ---------------------------------------------------------------------------

struct FrenteTds::Datos
{
    // Connection string of the embedded engine, opened afresh for each login.
    QString cadena;
    // An empty usuario or clave accepts any login name or password.
    QString usuario;
    QString clave;
    // Listening socket; -1 when it could not be opened, which leaves puerto at 0.
    int escucha = -1;
    int puerto = 0;
    std::atomic<bool> parar{false};
    // Successful logins, counted across all links.
    std::atomic<int> logins{0};
    // Links whose thread has not yet closed its socket.
    std::atomic<int> abiertos{0};
    Hilo aceptar;
    // Guards enlaces, lotes, fallas and propia, and the closing of link sockets.
    mutable std::mutex mutex;
    std::list<std::unique_ptr<Enlace>> enlaces;
    // Every batch text received, in order of arrival across all links.
    QStringList lotes;
    QList<FallaProgramada> fallas;
    std::function<std::optional<Respuesta>(const QString &)> propia;

    void atender();
    void conversar(Enlace &e);
    bool leerMensaje(int c, quint8 &tipo, QByteArray &datos);
    bool leerTodo(int c, char *destino, qsizetype n);
    void enviar(int c, const QByteArray &datos, bool fin = true, quint8 tipo = 0x04);
    std::optional<FallaProgramada> fallaPara(const QString &lote);
    Salida responder(Conexion *base, const QString &lote);
    // Set from the latest login and used to split outgoing messages into packets.
    int tamanoPaquete = 4096;
};

// Loops until n bytes have arrived. A closed or failing socket returns false, leaving the buffer
// partly filled.
bool FrenteTds::Datos::leerTodo(int c, char *destino, qsizetype n)
{
    while (n > 0) {
        const qint64 r = enchufes::recibir(c, destino, n);
        if (r <= 0)
            return false;
        destino += r;
        n -= r;
    }
    return true;
}

// Joins packets until one carries the end-of-message bit. Bytes 2-3 hold a big-endian length that
// includes the 8-byte header, so a length under 8 ends the link.
bool FrenteTds::Datos::leerMensaje(int c, quint8 &tipo, QByteArray &datos)
{
    datos.clear();
    for (;;) {
        unsigned char cabecera[8];
        if (!leerTodo(c, reinterpret_cast<char *>(cabecera), 8))
            return false;
        tipo = cabecera[0];
        const int largo = (cabecera[2] << 8) | cabecera[3];
        if (largo < 8)
            return false;
        QByteArray parte(largo - 8, Qt::Uninitialized);
        if (!leerTodo(c, parte.data(), parte.size()))
            return false;
        datos += parte;
        if (cabecera[1] & 0x01)
            return true;
    }
}

void FrenteTds::Datos::enviar(int c, const QByteArray &datos, bool fin, quint8 tipo)
{
    // The payload per packet is the packet size minus the 8-byte header. With 4096, a 10000-byte
    // message goes as 4088, 4088 and 1824 bytes, and only the last is flagged.
    const qsizetype maximo = tamanoPaquete - 8;
    quint8 numero = 1;
    // An empty message still sends one packet with only a header, hence the i == 0 test and the
    // break below.
    for (qsizetype i = 0; i < datos.size() || i == 0; i += maximo) {
        const QByteArray parte = datos.mid(i, maximo);
        // With fin false (a cut answer), no packet carries the end flag, so the client keeps
        // waiting for more.
        const bool ultimo = fin && i + maximo >= datos.size();
        QByteArray paquete;
        paquete.append(char(tipo)).append(char(ultimo ? 0x01 : 0x00));
        paquete.append(char((parte.size() + 8) >> 8)).append(char((parte.size() + 8) & 0xFF));
        // Packet ids restart at 1 for each message.
        paquete.append(char(0)).append(char(0)).append(char(numero++)).append(char(0));
        paquete += parte;
        enchufes::enviar(c, paquete.constData(), paquete.size());
        if (datos.isEmpty())
            break;
    }
}

std::optional<FallaProgramada> FrenteTds::Datos::fallaPara(const QString &lote)
{
    // The first matching fault wins and is removed, so each programmed fault fires once.
    std::lock_guard<std::mutex> l(mutex);
    for (qsizetype i = 0; i < fallas.size(); ++i) {
        if (fallas.at(i).contiene.isEmpty() || lote.contains(fallas.at(i).contiene)) {
            const FallaProgramada f = fallas.takeAt(i);
            return f;
        }
    }
    return std::nullopt;
}

namespace {

// Option tokens 0-4 each get a 5-byte entry (token, big-endian offset, big-endian length),
// followed by 0xFF. Data offsets start after that header, 5 × 5 + 1 = 26 bytes in.
QByteArray prelogin()
{
    // VERSION (16.0.4000), ENCRYPTION = not supported, INSTOPT, THREADID,
    // MARS off; then the data.
    const QList<QByteArray> datos = {QByteArray::fromHex("10000fa00000"), QByteArray::fromHex("02"),
                                     QByteArray(1, 0), QByteArray(4, 0), QByteArray(1, 0)};
    const quint8 fichas[] = {0, 1, 2, 3, 4};
    QByteArray cabecera, cuerpo;
    int desplazamiento = int(datos.size()) * 5 + 1;
    for (qsizetype i = 0; i < datos.size(); ++i) {
        cabecera.append(char(fichas[i]));
        cabecera.append(char(desplazamiento >> 8)).append(char(desplazamiento & 0xFF));
        cabecera.append(char(0)).append(char(datos.at(i).size()));
        desplazamiento += int(datos.at(i).size());
        cuerpo += datos.at(i);
    }
    return cabecera + char(0xFF) + cuerpo;
}

// A change token: its type byte, then the new and old values, behind le16 of the body's size.
QByteArray cambio(quint8 tipo, const QString &nuevo, const QString &viejo)
{
    QByteArray cuerpo(1, char(tipo));
    cuerpo += bVarchar(nuevo) + bVarchar(viejo);
    QByteArray b(1, char(0xE3));
    le16(b, quint16(cuerpo.size()));
    return b + cuerpo;
}

// The login answer: database, collation, language and packet-size changes with their messages,
// then a login acknowledgment and a closing DONE. The packet size is echoed as both the new and
// the old value.
QByteArray respuestaLogin(const QString &base, int paquete)
{
    QByteArray b = cambio(1, base, QStringLiteral("master"));
    b += mensaje(char(0xAB), 5701, 2, 0, QStringLiteral("Changed database context to '%1'.").arg(base), NombreServidor);
    {
        QByteArray cuerpo(1, char(7));
        cuerpo.append(char(Intercalacion.size())).append(Intercalacion).append(char(0));
        b.append(char(0xE3));
        le16(b, quint16(cuerpo.size()));
        b += cuerpo;
    }
    b += cambio(2, QStringLiteral("us_english"), QString());
    b += mensaje(char(0xAB), 5703, 1, 0, QStringLiteral("Changed language setting to us_english."), NombreServidor);
    QByteArray ack;
    ack.append(char(1));
    ack += QByteArray::fromHex("74000004");
    ack += bVarchar(QStringLiteral("Microsoft SQL Server"));
    ack += QByteArray::fromHex("10000fa0");
    b.append(char(0xAD));
    le16(b, quint16(ack.size()));
    b += ack;
    b += cambio(4, QString::number(paquete), QString::number(paquete));
    b += done(0, 0, TokDone, 0);
    return b;
}

struct Login
{
    QString usuario, clave, base;
    int paquete = 4096;
};

// Anything shorter than the fixed part yields empty texts and packet size 4096. Each text is
// located by a 16-bit offset and a 16-bit character count at a fixed position, and is read as
// UTF-16.
Login leerLogin(const QByteArray &d)
{
    Login l;
    if (d.size() < 94)
        return l;
    const auto texto = [&d](int posicion, bool clave) {
        const int desde = quint8(d[posicion]) | (quint8(d[posicion + 1]) << 8);
        const int largo = quint8(d[posicion + 2]) | (quint8(d[posicion + 3]) << 8);
        QByteArray b = d.mid(desde, largo * 2);
        if (clave) {
            for (char &c : b) {
                // Password bytes are unscrambled: each is XORed with 0xA5 and then has its two
                // nibbles swapped.
                const quint8 x = quint8(c) ^ 0xA5;
                c = char(quint8((x << 4) | (x >> 4)));
            }
        }
        return QStringView(reinterpret_cast<const char16_t *>(b.constData()), b.size() / 2).toString();
    };
    l.usuario = texto(40, false);
    l.clave = texto(44, true);
    l.base = texto(68, false);
    quint32 paquete = 0;
    std::memcpy(&paquete, d.constData() + 8, 4);
    // A requested packet size outside 512..32767 keeps 4096.
    if (paquete >= 512 && paquete <= 32767)
        l.paquete = int(paquete);
    return l;
}

// The value of the Opcion parameter, matched without regard to case; empty when it is absent.
QString opcionDe(const Embebida::Sentencia &s)
{
    for (const Embebida::ParametroEscrito &p : s.parametros)
        if (p.nombre.compare(QLatin1String("Opcion"), Qt::CaseInsensitive) == 0)
            return p.valor.texto;
    return {};
}

} // namespace

Salida FrenteTds::Datos::responder(Conexion *base, const QString &lote)
{
    // The hook is copied under the lock and called outside it, so it can take its time or call the
    // front's locking methods without deadlock.
    std::function<std::optional<Respuesta>(const QString &)> hook;
    {
        std::lock_guard<std::mutex> l(mutex);
        hook = propia;
    }
    if (hook) {
        // A hook answer skips everything below, and is wrapped as procedure orvPrueba when it sets
        // procedimiento.
        if (const std::optional<Respuesta> r = hook(lote))
            return armar(r->columnas, r->filas, r->avisos, r->procedimiento, QStringLiteral("orvPrueba"));
    }
    const QString texto = lote.trimmed();
    // Session settings the driver sends after connecting are taken.
    static const QRegularExpression set(QStringLiteral("^SET\\s"), QRegularExpression::CaseInsensitiveOption);
    // Empty batches and SET statements get a bare DONE.
    if (texto.isEmpty() || set.match(texto).hasMatch())
        return armar({}, {}, {}, false, QString());
    // What a driver or a pool asks of a session itself: a constant, the
    // open transactions (none: every engine statement commits on its own),
    // the session's number, a rollback of whatever is open.
    static const QRegularExpression constante(QStringLiteral("^SELECT\\s+(-?\\d{1,9}|@@TRANCOUNT|@@SPID)\\s*;?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const auto m = constante.match(texto); m.hasMatch()) {
        const QString v = m.captured(1).toUpper();
        // SELECT 1 answers 1 as a non-null INT, @@TRANCOUNT answers 0, and @@SPID answers 51 as
        // SMALLINT. The 9-digit limit keeps any literal inside INT.
        const qint64 n = v == QLatin1String("@@TRANCOUNT") ? 0 : v == QLatin1String("@@SPID") ? 51 : v.toLongLong();
        return armar({{QString(), Tipo::de(v == QLatin1String("@@SPID") ? Tipo::SmallInt : Tipo::Int, 0, false)}},
                     {{n}}, {}, false, QString());
    }
    static const QRegularExpression deshacer(
        QStringLiteral("^IF\\s+@@TRANCOUNT\\s*>\\s*0\\s+ROLLBACK(\\s+TRAN(SACTION)?)?\\s*;?$"),
        QRegularExpression::CaseInsensitiveOption);
    // A conditional rollback succeeds and does nothing.
    if (deshacer.match(texto).hasMatch())
        return armar({}, {}, {}, false, QString());
    static const QRegularExpression imprimir(QStringLiteral("^PRINT\\s+N?'((?:[^']|'')*)'\\s*;?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const auto m = imprimir.match(texto); m.hasMatch()) {
        Salida s;
        // The PRINT text becomes one message with doubled quotes undone, so 'it''s' gives it's.
        s.datos = mensaje(char(0xAB), 0, 1, 0, m.captured(1).replace(QLatin1String("''"), QLatin1String("'")),
                          NombreServidor);
        s.enFilas = s.antesDelFinal = s.datos.size();
        s.datos += done(0, 0, TokDone, 0);
        return s;
    }

    // What the statement is, for the wrapping and the column types.
    bool procedimiento = false;
    QString nombre, opcion;
    try {
        // The parse only learns whether the batch calls a procedure and with which Opcion. A parse
        // error comes back as a plain batch error before anything runs.
        const Embebida::Sentencia s = Embebida::analizar(texto);
        procedimiento = s.tipo == Embebida::Sentencia::Tipo::Procedimiento;
        if (procedimiento) {
            nombre = s.procedimiento;
            opcion = opcionDe(s);
        }
    } catch (const ErrorBd &e) {
        return armarError(e, false, QString());
    }

    Resultado r;
    try {
        r = base->ejecutar(lote);
    } catch (const ErrorBd &e) {
        // A procedure that is not there never ran: a plain error.
        const bool dentro = procedimiento && e.numero() != NumeroError::SentenciaDesconocida;
        return armarError(e, dentro, nombre);
    }

    QList<Columna> cols;
    QList<QVariantList> filas;
    // Values are copied out row by row first, because typing a column needs all of its values.
    filas.reserve(r.filas());
    for (qsizetype f = 0; f < r.filas(); ++f) {
        QVariantList v;
        for (int c = 0; c < r.columnas().size(); ++c)
            v << r.valor(f, c);
        filas << v;
    }
    for (int c = 0; c < r.columnas().size(); ++c) {
        QList<QVariant> valores;
        bool hayNulo = false;
        for (const QVariantList &v : filas) {
            valores << v.at(c);
            hayNulo = hayNulo || v.at(c).isNull();
        }
        // The scripts' type is used only when every value of the column fits it; otherwise a type
        // is inferred from the values. Any NULL makes the column nullable, whichever way its type
        // was found.
        std::optional<Tipo> tipo = tipoDeColumna(nombre, opcion, r.columnas().at(c));
        bool sirve = tipo.has_value();
        for (const QVariant &v : valores)
            sirve = sirve && cabe(*tipo, v);
        Tipo t = sirve ? *tipo : tipoInferido(valores);
        if (hayNulo)
            t.nulos = true;
        cols << Columna{r.columnas().at(c), t};
    }
    return armar(cols, filas, {}, procedimiento, nombre);
}

void FrenteTds::Datos::conversar(Enlace &e)
{
    // One link's message loop. Its embedded connection is created at login and lives only in this
    // thread.
    const int c = e.socket.load();
    std::unique_ptr<Conexion> base;
    quint8 tipo = 0;
    QByteArray datos;
    bool cortado = false;
    // Ends when a reply has cut the link, when the front stops, or when reading fails.
    while (!cortado && !parar && leerMensaje(c, tipo, datos)) {
        switch (tipo) {
        case 0x12: // PRELOGIN
            enviar(c, prelogin());
            break;
        case 0x10: { // LOGIN7
            const Login l = leerLogin(datos);
            // A mismatching user or password is refused, and the link is closed.
            if ((!usuario.isEmpty() && l.usuario != usuario) || (!clave.isEmpty() && l.clave != clave)) {
                enviar(c, mensaje(char(0xAA), 18456, 1, 14, QStringLiteral("Login failed for user '%1'.").arg(l.usuario),
                                  NombreServidor)
                              + done(ConError, 0, TokDone, 0));
                cortado = true;
                break;
            }
            try {
                base = CrearConexionEmbebida();
                base->abrir(cadena, OpcionesConexion{});
            } catch (const ErrorBd &) {
                enviar(c, mensaje(char(0xAA), 4060, 1, 11,
                                  QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                                      .arg(l.base),
                                  NombreServidor)
                              + done(ConError, 0, TokDone, 0));
                cortado = true;
                break;
            }
            tamanoPaquete = l.paquete;
            ++logins;
            // A login that names no database is told it is in TarvixOne.
            enviar(c, respuestaLogin(l.base.isEmpty() ? QStringLiteral("TarvixOne") : l.base, l.paquete));
            break;
        }
        case 0x01: { // SQL batch: ALL_HEADERS, then the text
            quint32 cabeceras = 0;
            // The first 4 bytes give the total length of the headers, which are skipped. A length
            // beyond the data is treated as none.
            if (datos.size() >= 4)
                std::memcpy(&cabeceras, datos.constData(), 4);
            if (cabeceras > quint32(datos.size()))
                cabeceras = 0;
            const QByteArray t = datos.mid(qsizetype(cabeceras));
            const QString lote =
                QStringView(reinterpret_cast<const char16_t *>(t.constData()), t.size() / 2).toString();
            {
                std::lock_guard<std::mutex> l(mutex);
                // Recorded before any check, so even batches refused below appear in lotes().
                lotes << lote;
            }
            if (!base) {
                enviar(c, mensaje(char(0xAA), 18456, 1, 14, QStringLiteral("Login failed."), NombreServidor)
                              + done(ConError, 0, TokDone, 0));
                break;
            }
            // The answer is built, and the batch run, before a fault is looked up, so a faulted
            // batch still takes effect in the database.
            const Salida s = responder(base.get(), lote);
            const std::optional<FallaProgramada> falla = fallaPara(lote);
            if (!falla) {
                enviar(c, s.datos);
                break;
            }
            // AlInicio sends nothing, EnFilas sends up to the middle of the rows, and the rest
            // send up to just before the final token. The part sent is never flagged as the end of
            // the message.
            const qsizetype corte = falla->momento == Momento::AlInicio  ? 0
                                    : falla->momento == Momento::EnFilas ? s.enFilas
                                                                         : s.antesDelFinal;
            if (corte > 0)
                enviar(c, s.datos.left(corte), false);
            if (falla->falla == Falla::Cerrar) {
                ::shutdown(c, enchufes::CerrarAmbos);
                cortado = true;
            } else if (falla->falla == Falla::Reiniciar) {
                enchufes::cerrarConReinicio(c);
                cortado = true;
            } else {
                // Silent until the client cancels (or leaves).
                for (;;) {
                    const int listo = enchufes::esperarLectura(c, 100);
                    if (parar)
                        break;
                    if (listo <= 0)
                        continue;
                    quint8 otro = 0;
                    QByteArray resto;
                    if (!leerMensaje(c, otro, resto)) {
                        cortado = true;
                        break;
                    }
                    if (otro == 0x06) {
                        enviar(c, done(Atencion, 0, TokDone, 0));
                        break;
                    }
                }
            }
            break;
        }
        case 0x06: // ATTENTION with nothing pending
            enviar(c, done(Atencion, 0, TokDone, 0));
            break;
        case 0x03: // RPC: not served
            enviar(c, mensaje(char(0xAA), 50000, 1, 16, QStringLiteral("Remote procedure calls are not served here."),
                              NombreServidor)
                          + done(ConError, 0, TokDone, 0));
            break;
        // Any other message type gets a bare DONE.
        default:
            enviar(c, done(0, 0, TokDone, 0));
        }
    }
    base.reset();
    {
        // A reset link goes with SO_LINGER 0: close sends RST. Closed under
        // the lock, so the destructor never shuts a number reused since.
        std::lock_guard<std::mutex> l(mutex);
        const int s = e.socket.exchange(-1);
        if (s >= 0)
            enchufes::cerrar(s);
    }
    // Counted down and flagged only after the socket is closed, so the accept loop joins only
    // threads that are about to return.
    --abiertos;
    e.terminado = true;
}

void FrenteTds::Datos::atender()
{
    // Returns when accept fails (the listening socket was shut or closed) or parar is set, closing
    // any connection accepted at that moment.
    for (;;) {
        const int c = enchufes::aceptar(escucha);
        if (c < 0 || parar) {
            if (c >= 0)
                enchufes::cerrar(c);
            return;
        }
        // Finished links are joined under the lock each time a new connection arrives, so their
        // threads do not pile up until destruction.
        std::lock_guard<std::mutex> l(mutex);
        // Links that ended are joined and forgotten.
        for (auto it = enlaces.begin(); it != enlaces.end();) {
            if ((*it)->terminado) {
                (*it)->hilo.join();
                it = enlaces.erase(it);
            } else {
                ++it;
            }
        }
        auto e = std::make_unique<Enlace>();
        e->socket = c;
        ++abiertos;
        Enlace *p = e.get();
        // The thread gets a raw pointer; the Enlace stays alive in enlaces until its thread has
        // been joined.
        e->hilo = Hilo([this, p] { conversar(*p); });
        enlaces.push_back(std::move(e));
    }
}

FrenteTds::FrenteTds(const QString &cadenaEmbebida, const QString &usuario, const QString &clave)
    : d(std::make_unique<Datos>())
{
    d->cadena = cadenaEmbebida;
    d->usuario = usuario;
    d->clave = clave;
    // Binds to loopback on port 0 so the system picks the port, and getsockname reads it back. If
    // any step fails, puerto stays 0 and the accept thread returns on its first failed accept.
    d->escucha = enchufes::abrir(SOCK_STREAM);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    if (d->escucha >= 0 && ::bind(d->escucha, reinterpret_cast<sockaddr *>(&dir), sizeof dir) == 0
        && ::listen(d->escucha, 64) == 0 && ::getsockname(d->escucha, reinterpret_cast<sockaddr *>(&dir), &largo) == 0)
        d->puerto = ntohs(dir.sin_port);
    d->aceptar = Hilo([this] { d->atender(); });
}

FrenteTds::~FrenteTds()
{
    // Stopping order: set parar, wake the blocked accept, and join the accept thread so no new
    // link appears. Then shut every link's socket to wake its blocked read, and join those threads
    // outside the lock, which conversar() takes as it finishes.
    d->parar = true;
#ifdef Q_OS_WIN
    // Winsock ends a waiting accept only when its socket closes.
    enchufes::cerrar(d->escucha);
    d->aceptar.join();
#else
    ::shutdown(d->escucha, enchufes::CerrarAmbos);
    d->aceptar.join();
    enchufes::cerrar(d->escucha);
#endif
    std::list<std::unique_ptr<Enlace>> enlaces;
    {
        std::lock_guard<std::mutex> l(d->mutex);
        // Swapped out under the lock. shutdown, not close, leaves each socket number owned by its
        // thread, which closes it itself.
        enlaces.swap(d->enlaces);
        for (const auto &e : enlaces) {
            const int s = e->socket.load();
            if (s >= 0)
                ::shutdown(s, enchufes::CerrarAmbos);
        }
    }
    for (const auto &e : enlaces)
        e->hilo.join();
}

int FrenteTds::puerto() const { return d->puerto; }
// A host,port value, the form a connection string's server takes for an explicit port.
QString FrenteTds::servidor() const { return QStringLiteral("127.0.0.1,%1").arg(d->puerto); }
int FrenteTds::logins() const { return d->logins; }
int FrenteTds::enlacesAbiertos() const { return d->abiertos; }

QStringList FrenteTds::lotes() const
{
    std::lock_guard<std::mutex> l(d->mutex);
    return d->lotes;
}

// Faults are kept in order, and fallaPara() takes the first one that matches a batch.
void FrenteTds::programarFalla(const QString &contiene, Falla falla, Momento momento)
{
    std::lock_guard<std::mutex> l(d->mutex);
    d->fallas.append(FallaProgramada{contiene, falla, momento});
}

void FrenteTds::responderCon(std::function<std::optional<Respuesta>(const QString &)> propia)
{
    std::lock_guard<std::mutex> l(d->mutex);
    // Replaces any previous hook; an empty function turns the hook off.
    d->propia = std::move(propia);
}

// Most specific key first: procedure and option, then the procedure alone, then the general
// column. For orvGetWMSAlmacenes option 07, Tipo is VARCHAR(10); with option 01 it falls through
// to the general CHAR(1).
std::optional<FrenteTds::Tipo> FrenteTds::tipoDeColumna(const QString &procedimiento, const QString &opcion,
                                                        const QString &columna)
{
    const QHash<QString, Tipo> &t = tiposDeScripts();
    for (const QString &k : {clave(procedimiento, opcion, columna), clave(procedimiento, QString(), columna),
                             clave(QString(), QString(), columna)}) {
        const auto it = t.constFind(k);
        if (it != t.constEnd())
            return *it;
    }
    return std::nullopt;
}

// Renders the type as SQL text. A length equal to Tipo::Max prints as MAX, for example
// NVARCHAR(MAX).
QString FrenteTds::Tipo::nombre() const
{
    const QString n = largo == Max ? QStringLiteral("MAX") : QString::number(largo);
    switch (clase) {
    case Int: return QStringLiteral("INT");
    case SmallInt: return QStringLiteral("SMALLINT");
    case BigInt: return QStringLiteral("BIGINT");
    case Bit: return QStringLiteral("BIT");
    case Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(precision).arg(escala);
    case Float: return QStringLiteral("FLOAT");
    case DateTime: return QStringLiteral("DATETIME");
    case Char: return QStringLiteral("CHAR(%1)").arg(n);
    case VarChar: return QStringLiteral("VARCHAR(%1)").arg(n);
    case NVarChar: return QStringLiteral("NVARCHAR(%1)").arg(n);
    case VarBinary: return QStringLiteral("VARBINARY(%1)").arg(n);
    }
    return {};
}
