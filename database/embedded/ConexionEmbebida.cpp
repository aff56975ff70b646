#include "database/embedded/BaseEmbebida.h"
#include "database/embedded/Interno.h"
#include "database/embedded/Procedimiento.h"

#include "data/Conexion.h"
#include "data/ErrorBd.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <sqlite3.h>

#include <climits>
#include <deque>

using namespace Embebida;

namespace {

// One open SQLite handle with its kept statements. Handles are kept for
// reuse between operations (as a driver's connection pool does) while the
// file at their path is still the same file.
struct Enlace
{
    QString ruta;
    qint64 dispositivo = -1;
    qint64 nodo = -1;
    sqlite3 *db = nullptr;
    std::unique_ptr<Base> base;

    ~Enlace()
    {
        base.reset();
        if (db)
            sqlite3_close_v2(db);
    }
};

// The file's volume and number on it: a file put in place of another under
// the same name has other ones.
bool identidad(const QString &ruta, qint64 *dispositivo, qint64 *nodo)
{
    MarcaArchivo m;
    if (!marcaArchivo(ruta, &m))
        return false;
    *dispositivo = m.dispositivo;
    *nodo = m.nodo;
    return true;
}

constexpr size_t MaximoLibres = 4;
QMutex g_mutexLibres;
std::deque<std::unique_ptr<Enlace>> g_libres;

std::unique_ptr<Enlace> tomarLibre(const QString &ruta)
{
    qint64 dispositivo = -1, nodo = -1;
    if (!identidad(ruta, &dispositivo, &nodo))
        return nullptr;
    QMutexLocker bloqueo(&g_mutexLibres);
    for (auto it = g_libres.begin(); it != g_libres.end(); ++it) {
        if ((*it)->ruta == ruta) {
            if ((*it)->dispositivo == dispositivo && (*it)->nodo == nodo) {
                std::unique_ptr<Enlace> e = std::move(*it);
                g_libres.erase(it);
                return e;
            }
            g_libres.erase(it); // the file was replaced: this handle is stale
            return nullptr;
        }
    }
    return nullptr;
}

void devolver(std::unique_ptr<Enlace> e)
{
    if (!e || !e->db || !sqlite3_get_autocommit(e->db))
        return; // a transaction left open: close it rather than reuse it
    std::unique_ptr<Enlace> sobrante;
    QMutexLocker bloqueo(&g_mutexLibres);
    g_libres.push_back(std::move(e));
    if (g_libres.size() > MaximoLibres) {
        sobrante = std::move(g_libres.front());
        g_libres.pop_front();
    }
}

class ConexionEmbebida : public Conexion
{
public:
    ~ConexionEmbebida() override { cerrar(); }

    void abrir(const QString &cadenaConexion, const OpcionesConexion &opciones) override
    {
        cerrar();
        const QString ruta = CadenaConexion::rutaEmbebida(cadenaConexion);
        // How long a statement waits for a lock held by another copy: the
        // statement limit (none: as long as SQLite can count).
        const int segundos = LimiteSentencia(opciones);
        const int esperaMs = segundos > 0 && segundos < INT_MAX / 1000 ? segundos * 1000 : INT_MAX;
        std::unique_ptr<Enlace> e = tomarLibre(ruta);
        if (!e) {
            BaseEmbebida::preparar(ruta);
            e = std::make_unique<Enlace>();
            e->ruta = ruta;
            e->db = abrirArchivo(ruta, false, esperaMs);
            identidad(ruta, &e->dispositivo, &e->nodo);
            e->base = std::make_unique<Base>(e->db);
        }
        e->base->esperarBloqueo(esperaMs);
        m_enlace = std::move(e);
        m_segundos = segundos;
    }

    Resultado ejecutar(const QString &texto) override
    {
        if (!m_enlace)
            throw ErrorBd(NumeroError::Conexion, QStringLiteral("La conexión no está abierta."),
                          ErrorBd::Clase::Conexion);
        const Sentencia s = analizar(texto);
        Base &b = *m_enlace->base;
        const Base::Plazo plazo(b, m_segundos);
        switch (s.tipo) {
        case Sentencia::Tipo::SysdataTodo:
            return b.consulta("SELECT * FROM SYSDATA");
        case Sentencia::Tipo::SysdataVersion:
            return b.consulta("SELECT VJVER FROM SYSDATA");
        case Sentencia::Tipo::UltimoIngreso:
            b.ejecutar("UPDATE Usuarios SET LastLogin = ?1 WHERE IdUsuario = ?2",
                       {b.relojTexto(), s.usuario.toLower()});
            return Resultado();
        case Sentencia::Tipo::Procedimiento:
            break;
        }
        return ejecutarProcedimiento(s, b);
    }

    void leer(const QString &texto, ReceptorFilas &receptor) override
    {
        if (!m_enlace)
            throw ErrorBd(NumeroError::Conexion, QStringLiteral("La conexión no está abierta."),
                          ErrorBd::Clase::Conexion);
        const Sentencia s = analizar(texto);
        // only a procedure's answer can be long; the rest are a row at most
        if (s.tipo != Sentencia::Tipo::Procedimiento) {
            Conexion::leer(texto, receptor);
            return;
        }
        const Base::Plazo plazo(*m_enlace->base, m_segundos);
        ejecutarProcedimiento(s, *m_enlace->base, &receptor);
    }

    void cerrar() noexcept override
    {
        if (m_enlace)
            devolver(std::move(m_enlace));
    }

    bool abierta() const override { return m_enlace != nullptr; }

private:
    std::unique_ptr<Enlace> m_enlace;
    int m_segundos = 0; // the statement time limit (0: none)
};

} // namespace

std::unique_ptr<Conexion> CrearConexionEmbebida()
{
    return std::make_unique<ConexionEmbebida>();
}

void BaseEmbebida::cerrarConexionesLibres()
{
    std::deque<std::unique_ptr<Enlace>> cerrar;
    {
        QMutexLocker bloqueo(&g_mutexLibres);
        cerrar.swap(g_libres);
    }
}
