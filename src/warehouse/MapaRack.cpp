#include "warehouse/MapaRack.h"

#include "controls/Etiquetas.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

qint64 entero(const CeldaLeida &c)
{
    switch (c.tipo) {
    case CeldaLeida::Tipo::Nulo: return 0;
    case CeldaLeida::Tipo::Entero: return c.entero;
    case CeldaLeida::Tipo::Real: return qint64(std::llround(c.real));
    default: return c.texto().toLongLong();
    }
}

double real(const CeldaLeida &c)
{
    switch (c.tipo) {
    case CeldaLeida::Tipo::Nulo: return 0;
    case CeldaLeida::Tipo::Entero: return double(c.entero);
    case CeldaLeida::Tipo::Real: return c.real;
    default: return c.texto().toDouble();
    }
}

QString numero(double n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n, 'f', QLocale::FloatingPointShortest);
}

QString numero(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

} // namespace

QColor MapaRack::color(Estado e)
{
    switch (e) {
    case Estado::SinUbicaciones: return QColor(0xe6, 0xe6, 0xe6);
    case Estado::Libre: return QColor(0x66, 0xbb, 0x6a);
    case Estado::ConExistencias: return QColor(0x1e, 0x6f, 0xd9);
    case Estado::Bloqueada: return QColor(0xd3, 0x2f, 0x2f);
    case Estado::PendienteDeUbicar: return QColor(0xf5, 0x9e, 0x0b);
    }
    return Qt::black;
}

QString MapaRack::nombre(Estado e)
{
    switch (e) {
    case Estado::SinUbicaciones: return QStringLiteral("Sin ubicaciones");
    case Estado::Libre: return QStringLiteral("Libre");
    case Estado::ConExistencias: return QStringLiteral("Con existencias");
    case Estado::Bloqueada: return QStringLiteral("Bloqueada");
    case Estado::PendienteDeUbicar: return QStringLiteral("Pendiente de Ubicar");
    }
    return {};
}

// ---------------------------------------------------------------- reading

MapaRack::Lector::Lector(MapaRack &mapa)
    : m_mapa(mapa)
{
}

void MapaRack::Lector::columnas(const QStringList &nombres)
{
    static const char *const campos[9] = {"Nivel", "Columna", "Ubicaciones", "Libres", "ConExistencias",
                                          "Bloqueadas", "Cantidad", "Desde", "Hasta"};
    for (int k = 0; k < 9; ++k)
        m_col[k] = int(nombres.indexOf(QString::fromLatin1(campos[k]), 0));
    for (int k = 0; k < 9; ++k)
        if (m_col[k] < 0)
            for (int i = 0; i < nombres.size(); ++i)
                if (nombres[i].compare(QString::fromLatin1(campos[k]), Qt::CaseInsensitive) == 0)
                    m_col[k] = i;
}

void MapaRack::Lector::fila(const CeldaLeida *celdas, int n)
{
    auto e = [&](int k) { return m_col[k] >= 0 && m_col[k] < n ? entero(celdas[m_col[k]]) : 0; };
    Fila f;
    f.nivel = int(e(0));
    f.tramo = int(e(1));
    f.ubicaciones = int(e(2));
    f.libres = int(e(3));
    f.conExistencias = int(e(4));
    f.bloqueadas = int(e(5));
    f.cantidad = m_col[6] >= 0 && m_col[6] < n ? real(celdas[m_col[6]]) : 0;
    f.desde = e(7);
    f.hasta = e(8);
    m_mapa.agregar(f);
    ++m_leidas;
}

void MapaRack::agregar(const Fila &f)
{
    if (f.nivel < 1 || f.tramo < 1)
        return; // no place on the map
    m_nivel.push_back(f.nivel);
    m_tramo.push_back(f.tramo);
    m_ubicaciones.push_back(f.ubicaciones);
    m_libres.push_back(f.libres);
    m_conExistencias.push_back(f.conExistencias);
    m_bloqueadas.push_back(f.bloqueadas);
    m_cantidad.push_back(f.cantidad);
    m_desde.push_back(f.desde);
    m_hasta.push_back(f.hasta);
    m_niveles = std::max(m_niveles, f.nivel);
    m_tramos = std::max(m_tramos, f.tramo);
    m_total[0] += f.ubicaciones;
    m_total[1] += f.libres;
    m_total[2] += f.conExistencias;
    m_total[3] += f.bloqueadas;
    m_totalCantidad += f.cantidad;
}

void MapaRack::terminar()
{
    const size_t n = size_t(celdas());
    m_fila.assign(n, -1);
    m_estado.assign(n, quint8(Estado::SinUbicaciones));
    for (size_t i = 0; i < m_nivel.size(); ++i) {
        const size_t k = size_t(m_nivel[i] - 1) * size_t(m_tramos) + size_t(m_tramo[i] - 1);
        m_fila[k] = qint32(i);
        Estado e = Estado::SinUbicaciones;
        if (m_bloqueadas[i] > 0)
            e = Estado::Bloqueada;
        else if (m_conExistencias[i] > 0)
            e = Estado::ConExistencias;
        else if (m_libres[i] > 0)
            e = Estado::Libre;
        m_estado[k] = quint8(e);
    }
}

qint64 MapaRack::fila(int nivel, int tramo) const
{
    if (nivel < 1 || tramo < 1 || nivel > m_niveles || tramo > m_tramos || m_fila.empty())
        return -1;
    return m_fila[size_t(nivel - 1) * size_t(m_tramos) + size_t(tramo - 1)];
}

std::optional<MapaRack::Fila> MapaRack::celda(int nivel, int tramo) const
{
    const qint64 i = fila(nivel, tramo);
    if (i < 0)
        return std::nullopt;
    const size_t k = size_t(i);
    return Fila{m_nivel[k],          m_tramo[k],     m_ubicaciones[k], m_libres[k], m_conExistencias[k],
                m_bloqueadas[k],     m_cantidad[k],  m_desde[k],       m_hasta[k]};
}

MapaRack::Estado MapaRack::estadoDominante(int nivel, int tramo) const
{
    if (nivel < 1 || tramo < 1 || nivel > m_niveles || tramo > m_tramos || m_estado.empty())
        return Estado::SinUbicaciones;
    return estadoEn(qint64(nivel - 1) * m_tramos + (tramo - 1));
}

std::vector<MapaRack::Banda> MapaRack::bandas(int nivel, int tramo) const
{
    std::vector<Banda> b;
    const std::optional<Fila> f = celda(nivel, tramo);
    if (!f || f->ubicaciones <= 0)
        return b;
    const double total = f->ubicaciones;
    if (f->bloqueadas > 0)
        b.push_back({Estado::Bloqueada, f->bloqueadas / total});
    if (f->conExistencias > 0)
        b.push_back({Estado::ConExistencias, f->conExistencias / total});
    if (f->libres > 0)
        b.push_back({Estado::Libre, f->libres / total});
    return b;
}

QRectF MapaRack::rectCelda(int nivel, int tramo, double escala) const
{
    return QRectF((tramo - 1) * escala, (m_niveles - nivel) * escala, escala, escala);
}

std::optional<MapaRack::Posicion> MapaRack::celdaEn(QPointF punto, double escala) const
{
    if (escala <= 0 || punto.x() < 0 || punto.y() < 0)
        return std::nullopt;
    const qint64 columna = qint64(std::floor(punto.x() / escala));
    const qint64 filaPantalla = qint64(std::floor(punto.y() / escala));
    if (columna >= m_tramos || filaPantalla >= m_niveles)
        return std::nullopt;
    return Posicion{int(m_niveles - filaPantalla), int(columna + 1)};
}

QString MapaRack::textoCelda(int nivel, int tramo) const
{
    QString t = QStringLiteral("Nivel %1, tramo %2").arg(nivel).arg(tramo);
    const std::optional<Fila> f = celda(nivel, tramo);
    if (!f)
        return t + QStringLiteral("\nSin ubicaciones");
    // the codes its labels print: a cell's partitions are 1 to its count
    const QString n = QString::number(nivel), c = QString::number(tramo);
    const QString primera = Etiquetas::codigoUbicacion(n, c, u"1");
    t += f->ubicaciones <= 1 ? QStringLiteral("\nUbicación %1").arg(primera)
                             : QStringLiteral("\nUbicaciones %1 a %2 (%3)")
                                   .arg(primera, Etiquetas::codigoUbicacion(n, c, QString::number(f->ubicaciones)),
                                        numero(qint64(f->ubicaciones)));
    t += QStringLiteral("\nLibres: %1, con existencias: %2, bloqueadas: %3")
             .arg(numero(qint64(f->libres)), numero(qint64(f->conExistencias)), numero(qint64(f->bloqueadas)));
    t += QStringLiteral("\nCantidad en existencia: %1").arg(numero(f->cantidad));
    return t;
}
