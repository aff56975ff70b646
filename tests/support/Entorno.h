#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class FrenteTds;
class RegistroPrueba;

// One test's data world, without screens: a temporary program folder
// holding a fresh copy of the demo database and a registry of its own (a
// file; on Windows a key of its own, RegistroPrueba.h), the session
// reset, every statement sent recorded. The destructor undoes all.
//
// With TARVIXWMS_TEST_FRENTE=1 (or after porFrente()) the database is
// reached as SQL Server is: through the FreeTDS driver and the TDS front of
// the embedded engine (FrenteTds) on 127.0.0.1; servidor() and
// cadenaConexion() then name the front, so a screen test runs the same
// table over the wire.
class EntornoDatos
{
public:
    EntornoDatos();
    virtual ~EntornoDatos();
    EntornoDatos(const EntornoDatos &) = delete;
    EntornoDatos &operator=(const EntornoDatos &) = delete;

    QString carpeta() const;        // the program's folder for this test
    QString rutaBase() const;       // the embedded database file
    QString servidor() const;       // a profile SERVER value that reaches it ("sqlite:..." or the front's)
    // A connection string as the login builds it, for that server; also set
    // into Sesion.CadenaConexion by the constructor.
    QString cadenaConexion() const;

    // From now on the database is served through the TDS front (also set
    // into Sesion.CadenaConexion); the front, or null when not in use.
    FrenteTds &porFrente();
    FrenteTds *frente() const { return m_frente.get(); }

    // Statements sent since the start or the last limpiarSentencias().
    QStringList sentencias() const;
    void limpiarSentencias();

    // Runs SQLite statements straight on the database file (setting up a case).
    void sql(const QString &sentencias) const;
    // The first column of the first row of a query on the file, as text.
    QString valorSql(const QString &consulta) const;

    // The embedded database's clock reads this moment ("yyyy-MM-dd HH:mm:ss"
    // or ISO) until the end of the test; an empty text: the real clock.
    void fijarReloj(const QString &momento) const;

    // Writes "Kavo.ini" in the program's folder (Windows-1252, CRLF).
    void escribirKavoIni(const QString &contenido) const;
    QString rutaKavoIni() const;

    // The test's own registry (values put in place as another program
    // would leave them).
    const RegistroPrueba &registro() const { return *m_registro; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<RegistroPrueba> m_registro;
    QStringList m_sentencias;
    int m_observador = 0;
    std::unique_ptr<FrenteTds> m_frente;
};
