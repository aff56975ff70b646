#pragma once

#include "controls/Pantalla.h"
#include "warehouse/MapaRack.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QFontMetrics>
#include <QImage>

#include <functional>

class QLabel;
class QIODevice;
class QPushButton;

// The picture of a rack's map: one square per level and section, level 1 at
// the bottom, section 1 on the left, each coloured by its locations' state
// (see MapaRack). Only the cells in view are painted, straight from the
// map's flat arrays: a cell of 3 pixels or more is a filled square (with a
// gap of one pixel from 6 pixels, and proportional bands when it mixes
// states and is at least MapaRack::LadoBandas wide); below that each pixel
// of the view takes the colour of the cell under it. Ctrl+wheel zooms on the
// cell under the mouse, + and - on the middle of the view.
class MapaVista : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit MapaVista(QWidget *parent = nullptr);

    // The map shown (not owned; kept alive by the screen).
    void establecerMapa(const MapaRack *mapa);
    const MapaRack *mapa() const { return m_mapa; }

    // Pixels per cell.
    double escala() const { return m_escala; }
    static constexpr double EscalaMinima = 0.05;
    static constexpr double EscalaMaxima = 96.0;
    static constexpr double Paso = 1.25;
    // Zooms by factor keeping the picture's point under punto (a point of
    // the viewport) where it is.
    void zoom(double factor, QPoint punto);
    void acercar();
    void alejar();
    // The whole rack in view.
    void ajustar();
    // The picture's point (pixels at the current scale) under a point of
    // the viewport.
    QPointF aContenido(QPoint punto) const;

    // Paints the part area (picture pixels at escala) of the map with its
    // top-left corner at the painter's origin.
    static void dibujar(QPainter &p, const MapaRack &mapa, double escala, const QRect &area);
    // The whole map as an image, lado pixels per cell.
    static QImage imagen(const MapaRack &mapa, int lado);

    // The labels of the levels ("N1" beside each row, level 1 at the
    // bottom) in the strip izquierda, and of the sections ("T1" under each
    // column) in the strip abajo, for a picture whose top-left corner is at
    // origen with lado pixels per cell; as many as fit without touching.
    static void dibujarReglas(QPainter &p, const MapaRack &mapa, QPointF origen, double lado, const QRect &izquierda,
                              const QRect &abajo);
    // Width of the level strip and height of the section strip for a map.
    static QSize tamanoReglas(const MapaRack &mapa, const QFontMetrics &fm);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void ajustarBarras();
    void colocarReglas();

    const MapaRack *m_mapa = nullptr;
    double m_escala = 16.0;
    QWidget *m_reglaNiveles;
    QWidget *m_reglaTramos;
};

// "Mapa del rack <Descripcion>": the map of the rack whose number is in Tag
// (DescripcionRack names it), read on every activation with
// orvGetWMSAlmacenes '18' and '19' on a connection of its own, off the
// window's thread (the long-work window shows past a second). Beside it the
// box "Pendiente de Ubicar" (the stock of the rack's storage area waiting in
// its warehouse's location of that name, in its own colour) and the legend
// with the count of each state. Exports the picture to PNG and PDF.
class frmCat_AlmacenesMapa : public Pantalla
{
    Q_OBJECT
public:
    frmCat_AlmacenesMapa();

    QString DescripcionRack;

    MapaVista *vista;
    QPushButton *btAcercar, *btAlejar, *btAjustar, *btExportarPng, *btExportarPdf, *btSalir;
    QLabel *lblUbicaciones, *lblLibres, *lblConExistencias, *lblBloqueadas, *lblPendiente, *lblPendienteCaja;

    const MapaRack &mapa() const { return m_mapa; }

    // Reads the map again.
    void Cargar();
    // The picture to a file; an empty ruta asks for one (the file dialog
    // service). False when given up or failed (the user was told).
    bool ExportarPng(QString ruta = {});
    bool ExportarPdf(QString ruta = {});

    // Opens the map of a rack from the screen desde.
    static void abrirDesde(Pantalla *desde, const QString &idRack, const QString &descripcion);

    // The rack of a location of the warehouse's location list, whose rows
    // name the rack by its description: the warehouse's rack of that
    // description ('06'); when several share it, the one whose cell of that
    // level and section spans the location's number ('18' of each). Empty
    // (the user told) when none or several do.
    static QString rackDeUbicacion(const QString &idAlmacen, const QString &descripcion, qint64 idUbicacion,
                                   int nivel, int tramo);

    // Pixels per cell of an exported picture.
    static int ladoExportado(const MapaRack &mapa);
    // Asks where (unless ruta is given), adds the extension, and writes the
    // picture of the whole rack through escribir (an error text, empty when
    // it wrote), keeping an old file until the new one is whole.
    bool exportar(QString ruta, const QString &titulo, const QString &extension, const QString &filtro,
                  const std::function<QString(QIODevice &, const QImage &)> &escribir);

    // Where the picture lies in the PNG sheet (the sheet of ExportarPng).
    QRect rectMapaPng() const;

protected:
    void alActivar() override;

private:
    void mostrarTotales();
    // An exported map is a sheet, PNG and PDF alike: the title, the rack and
    // the date, the legend with each state's colour and count, then the
    // picture with its level and section labels. The picture keeps its size
    // on a PNG; on a page it is scaled to the room left.
    struct Hoja
    {
        QRect titulo, detalle, leyenda, mapa, reglaNiveles, reglaTramos;
    };
    Hoja hoja(const QFontMetrics &fm, const QRect &pagina, QSize imagen, bool escalar) const;
    QSize tamanoPng(const QFontMetrics &fm, QSize imagen) const;
    QFontMetrics metricasPng() const;
    QString detalleHoja() const;
    QStringList textosLeyenda() const;
    void dibujarHoja(QPainter &p, const QRect &pagina, const QImage &img, bool escalar) const;

    MapaRack m_mapa;
    QDateTime m_momento; // of the export being written
};
