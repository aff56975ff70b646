#pragma once

// The map of a rack as numbers, without painting: one cell per level and
// section ("tramo") with its locations counted by state, read from
// orvGetWMSAlmacenes '18'; the totals; the colour of a cell; the geometry of
// the picture at a given scale (pixels per cell), level 1 at the bottom and
// section 1 on the left. Cells live in flat arrays indexed
// (nivel - 1) * tramos + (tramo - 1), so a rack of a million cells costs a
// few flat arrays, not a million objects.

#include "data/Lectura.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class MapaRack
{
public:
    enum class Estado { SinUbicaciones, Libre, ConExistencias, Bloqueada, PendienteDeUbicar };

    // The colour of each state, as the legend shows it.
    static QColor color(Estado e);
    // Its name in the legend ("Libre", "Con existencias", ...).
    static QString nombre(Estado e);

    // Reads the answer of '18' (columns by name, in any order).
    class Lector : public ReceptorFilas
    {
    public:
        explicit Lector(MapaRack &mapa);
        void columnas(const QStringList &nombres) override;
        void fila(const CeldaLeida *celdas, int n) override;
        // The rows read so far (any thread may ask).
        qint64 leidas() const { return m_leidas; }

    private:
        MapaRack &m_mapa;
        int m_col[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
        qint64 m_leidas = 0;
    };

    // One row of the answer, appended as read (any order; the size follows
    // the highest level and section seen).
    struct Fila
    {
        int nivel = 0, tramo = 0;
        int ubicaciones = 0, libres = 0, conExistencias = 0, bloqueadas = 0;
        double cantidad = 0;
        qint64 desde = 0, hasta = 0;
    };
    void agregar(const Fila &f);
    // Indexes the rows read by cell; called once after reading.
    void terminar();

    int niveles() const { return m_niveles; }
    int tramos() const { return m_tramos; }
    bool vacio() const { return m_nivel.empty(); }
    qint64 celdas() const { return qint64(m_niveles) * m_tramos; }

    // Totals of the rack's locations by state, and its stock quantity.
    qint64 totalUbicaciones() const { return m_total[0]; }
    qint64 totalLibres() const { return m_total[1]; }
    qint64 totalConExistencias() const { return m_total[2]; }
    qint64 totalBloqueadas() const { return m_total[3]; }
    double totalCantidad() const { return m_totalCantidad; }

    // The stock waiting in "Pendiente de Ubicar" ('19').
    qint64 pendientesExistencias = 0;
    double pendientesCantidad = 0;

    // A cell (1-based level and section; outside the rack: nothing).
    std::optional<Fila> celda(int nivel, int tramo) const;

    // The one colour of a cell too small for bands: by priority blocked,
    // then with stock, then free (a cell with any blocked location shows
    // blocked; else any with stock shows stock). A cell without locations
    // is SinUbicaciones.
    Estado estadoDominante(int nivel, int tramo) const;
    QColor colorCelda(int nivel, int tramo) const { return color(estadoDominante(nivel, tramo)); }

    // The bands of a mixed cell drawn large enough: each state present with
    // its share of the cell's locations, in the order blocked, with stock,
    // free (left to right).
    struct Banda
    {
        Estado estado;
        double fraccion;
    };
    std::vector<Banda> bandas(int nivel, int tramo) const;
    // Cells at least this many pixels wide draw their bands.
    static constexpr double LadoBandas = 12.0;

    // Geometry at escala pixels per cell: the picture's size, a cell's
    // rectangle, the cell under a point of the picture (level, section).
    QSizeF tamano(double escala) const { return QSizeF(m_tramos * escala, m_niveles * escala); }
    QRectF rectCelda(int nivel, int tramo, double escala) const;
    struct Posicion
    {
        int nivel = 0, tramo = 0;
        bool operator==(const Posicion &o) const { return nivel == o.nivel && tramo == o.tramo; }
    };
    std::optional<Posicion> celdaEn(QPointF punto, double escala) const;

    // The tooltip of a cell, in Spanish: level and section, the codes of its
    // locations as their labels print them ("1-2-1 a 1-2-4"), the counts by
    // state and the stock.
    QString textoCelda(int nivel, int tramo) const;

    // Flat access for painting: a cell's dominant state by its flat index
    // ((nivel - 1) * tramos + tramo - 1).
    Estado estadoEn(qint64 i) const { return static_cast<Estado>(m_estado[size_t(i)]); }

private:
    qint64 fila(int nivel, int tramo) const; // the row read for the cell, -1 when none

    // the rows as read, column by column
    std::vector<qint32> m_nivel, m_tramo, m_ubicaciones, m_libres, m_conExistencias, m_bloqueadas;
    std::vector<double> m_cantidad;
    std::vector<qint64> m_desde, m_hasta;
    // by cell: the row read (-1: none) and the dominant state
    std::vector<qint32> m_fila;
    std::vector<quint8> m_estado;
    int m_niveles = 0, m_tramos = 0;
    qint64 m_total[4] = {0, 0, 0, 0};
    double m_totalCantidad = 0;
};
