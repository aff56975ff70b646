#pragma once

#include <QByteArray>
#include <QString>

// Pieces of the TDS 7.4 protocol (SQL Server's wire format) that the test
// servers write: little-endian numbers, UCS-2 texts and the tokens every
// answer ends with.
namespace tds {

inline void le16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
inline void le32(QByteArray &b, quint32 v)
{
    le16(b, quint16(v & 0xFFFF));
    le16(b, quint16(v >> 16));
}
inline void le64(QByteArray &b, quint64 v)
{
    le32(b, quint32(v & 0xFFFFFFFFu));
    le32(b, quint32(v >> 32));
}
inline QByteArray ucs2(const QString &s)
{
    QByteArray b;
    b.reserve(s.size() * 2);
    for (QChar c : s)
        le16(b, c.unicode());
    return b;
}
// B_VARCHAR: length in characters (one byte), then the text.
inline QByteArray bVarchar(const QString &s)
{
    return QByteArray(1, char(s.size())) + ucs2(s);
}
// US_VARCHAR: length in characters (two bytes), then the text.
inline QByteArray usVarchar(const QString &s)
{
    QByteArray b;
    le16(b, quint16(s.size()));
    return b + ucs2(s);
}

// DONE status bits.
constexpr quint16 HayMas = 0x0001, ConError = 0x0002, ConCuenta = 0x0010, Atencion = 0x0020;
// Current command of a DONE token.
constexpr quint16 CmdSelect = 0xC1, CmdEjecutar = 0xE0;
// Token types.
constexpr char TokDone = char(0xFD), TokDoneProc = char(0xFE), TokDoneEnProc = char(0xFF);

inline QByteArray done(quint16 estado, quint64 filas = 0, char token = TokDone, quint16 comando = CmdSelect)
{
    QByteArray b(1, token);
    le16(b, estado);
    le16(b, comando);
    le64(b, filas);
    return b;
}

// ERROR (0xAA) and INFO (0xAB) share one layout.
inline QByteArray mensaje(char token, qint32 numero, quint8 estado, quint8 gravedad, const QString &texto,
                          const QString &servidor = QStringLiteral("PRUEBA"), const QString &procedimiento = QString(),
                          qint32 linea = 1)
{
    QByteArray cuerpo;
    le32(cuerpo, quint32(numero));
    cuerpo.append(char(estado)).append(char(gravedad));
    cuerpo += usVarchar(texto) + bVarchar(servidor) + bVarchar(procedimiento);
    le32(cuerpo, quint32(linea));
    QByteArray b(1, token);
    le16(b, quint16(cuerpo.size()));
    return b + cuerpo;
}

inline QByteArray error(qint32 numero, quint8 gravedad, const QString &texto)
{
    return mensaje(char(0xAA), numero, 1, gravedad, texto);
}

} // namespace tds
