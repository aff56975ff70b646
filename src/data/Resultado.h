#pragma once

#include <QHash>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The answer of one statement, read whole: column names and rows of values.
// Columns are found by name without regard to case. A forward cursor
// (fin/siguiente) serves callers that read "the current row".
class Resultado
{
public:
    Resultado() = default;
    explicit Resultado(const QStringList &columnas);

    // Filling (backends).
    void agregarFila(std::vector<QVariant> &&valores);
    // The same cell by cell: exactly one call per column, in order, per row.
    void agregarCelda(QVariant &&valor) { m_valores.push_back(std::move(valor)); }
    void reservar(qsizetype filas) { m_valores.reserve(filas * m_columnas.size()); }

    // Shape.
    bool tieneColumnas() const { return !m_columnas.isEmpty(); }
    const QStringList &columnas() const { return m_columnas; }
    qsizetype filas() const { return m_columnas.isEmpty() ? 0 : m_valores.size() / m_columnas.size(); }
    int indice(const QString &columna) const; // -1 when missing

    // Indexed reading. A missing column throws ErrorBd (ColumnaInexistente).
    const QVariant &valor(qsizetype fila, const QString &columna) const;
    const QVariant &valor(qsizetype fila, int columna) const;
    bool esNulo(qsizetype fila, const QString &columna) const;
    QString texto(qsizetype fila, const QString &columna) const;    // NULL -> ""
    double numero(qsizetype fila, const QString &columna) const;    // NULL -> 0; text read as a number
    qint64 entero(qsizetype fila, const QString &columna) const;    // NULL -> 0

    // Cursor reading over the current row. Reading past the end throws.
    bool fin() const { return m_actual >= filas(); }
    void siguiente() { ++m_actual; }
    qsizetype actual() const { return m_actual; }
    const QVariant &valor(const QString &columna) const { return valor(m_actual, columna); }
    bool esNulo(const QString &columna) const { return esNulo(m_actual, columna); }
    QString texto(const QString &columna) const { return texto(m_actual, columna); }
    double numero(const QString &columna) const { return numero(m_actual, columna); }
    qint64 entero(const QString &columna) const { return entero(m_actual, columna); }

    // Text of a value as the program shows it: NULL -> "", numbers without
    // exponent or trailing zeros, dates as yyyy-MM-dd HH:mm:ss.
    static QString aTexto(const QVariant &v);
    // The text of a number as aTexto gives it, written at p (ASCII, at most
    // LargoReal characters); returns its length.
    static constexpr int LargoReal = 32;
    static int escribirReal(double d, char *p);
    static double aNumero(const QVariant &v);
    // True for a value of an integer or floating type (a truth value or a
    // text is not a number).
    static bool esNumerico(const QVariant &v);

    // A date-time as the server keeps it (DATETIME: no time zone). Held as
    // UTC so that no local-time rule moves it (a time that the local clock
    // skips at a daylight-saving change stays as written) and building one
    // costs no look-up of the machine's time zone.
    static QDateTime fechaServidor(const QDate &dia, const QTime &hora);
    // The text "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or with "T" and up to
    // three decimals of a second, read as a server date-time; an invalid
    // QDateTime for any other text.
    static QDateTime leerFechaServidor(const char *p, qsizetype n);

private:
    void comprobarFila(qsizetype fila) const;

    QStringList m_columnas;
    QHash<QString, int> m_porNombre; // lower-case name -> index (answers of more than 16 columns)
    bool m_nombresRepetidos = false; // two names differ only in case (16 columns or fewer)
    std::vector<QVariant> m_valores; // row-major
    qsizetype m_actual = 0;
};
