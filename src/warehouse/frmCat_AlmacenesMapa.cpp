/*
 * Shows a rack's locations as a grid of coloured cells, one row per level and one column per
 * section, with zoom, level and section rulers, tooltips and a legend of totals, and exports the
 * same picture as a PNG or PDF sheet. MapaVista draws a MapaRack it is given by pointer and does
 * not own; frmCat_AlmacenesMapa owns m_mapa, rebuilds it in a cancellable long task each time the
 * screen is activated, and then points the view at it again. An export renders the whole rack with
 * MapaVista::imagen and lays out title, date, legend, rulers and picture with hoja and
 * dibujarHoja. It then writes through an ArchivoSeguro that is confirmed on success and discarded
 * on any error.
 */
#include "warehouse/frmCat_AlmacenesMapa.h"

#include "controls/Dialogos.h"
#include "controls/Fechas.h"
#include "controls/Mensajes.h"
#include "controls/TareaLarga.h"
#include "data/ArchivoSeguro.h"
#include "data/Funciones.h"
#include "data/Sql.h"

#include <QBuffer>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// A fixed US English locale groups thousands with commas whatever the user's settings, e.g.
// 1234567 gives "1,234,567".
QString numero(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

QString numero(double n)
{
    // The shortest form that reads back the same value, grouped, e.g. 1234.5 gives "1,234.5" and
    // 2.0 gives "2".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n, 'f', QLocale::FloatingPointShortest);
}

const QColor ColorFondo(0x9e, 0x9e, 0x9e); // the gaps between cells
const QColor ColorFuera(Qt::white);       // beyond the rack

// A colour swatch of the legend.
QLabel *muestra(QWidget *padre, MapaRack::Estado e)
{
    auto *l = new QLabel(padre);
    l->setFixedSize(14, 14);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, MapaRack::color(e));
    l->setPalette(p);
    l->setFrameShape(QFrame::Box);
    return l;
}

// Labels every paso cells, paso one of 1, 2, 5, 10, 20, 50...: the first
// that leaves each label the room it needs.
qint64 pasoEtiquetas(double lado, int necesita)
{
    // Tries 1, 2, 5, 10, 20, 50... until the step covers the needed pixels, e.g. lado 3 and
    // necesita 18: 3, 6 and 15 fall short, so 10 (30 px) is returned. The cap at a billion ends
    // the loop when lado is tiny or zero.
    for (qint64 base = 1;; base *= 10)
        for (qint64 m : {1, 2, 5})
            if (double(m * base) * lado >= necesita || m * base >= 1000000000)
                return m * base;
}

// A strip of level or section labels beside the view, following its scroll
// and zoom.
class ReglaMapa : public QWidget
{
public:
    // A child of the view: colocarReglas sets its geometry in the margin beside or below the
    // viewport.
    ReglaMapa(MapaVista *vista, bool niveles)
        : QWidget(vista)
        , m_vista(vista)
        , m_niveles(niveles)
    {
        setObjectName(niveles ? QStringLiteral("reglaNiveles") : QStringLiteral("reglaTramos"));
        setToolTip(niveles ? QStringLiteral("Niveles (el nivel 1 abajo)") : QStringLiteral("Tramos (el tramo 1 a la izquierda)"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const MapaRack *mapa = m_vista->mapa();
        if (!mapa || mapa->vacio())
            return;
        p.setPen(palette().color(QPalette::WindowText));
        // The content's top-left in this strip's coordinates is minus the scroll offsets, so
        // labels stay lined up with the cells as the view scrolls.
        const QPointF origen(-m_vista->horizontalScrollBar()->value(), -m_vista->verticalScrollBar()->value());
        // Only one of the two rectangles is non-empty, so each strip draws only its own labels.
        MapaVista::dibujarReglas(p, *mapa, origen, m_vista->escala(), m_niveles ? rect() : QRect(),
                                 m_niveles ? QRect() : rect());
    }

private:
    MapaVista *m_vista;
    bool m_niveles;
};

} // namespace

// ---------------------------------------------------------------- the picture

MapaVista::MapaVista(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Strong focus lets the view take the + and - keys that keyPressEvent handles.
    setFocusPolicy(Qt::StrongFocus);
    // bars always there: a bar showing up under a zoom would shrink the
    // view and move the picture from under the mouse
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    // paintEvent covers every pixel itself (white first, then the cells), so Qt need not clear the
    // viewport beforehand.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_reglaNiveles = new ReglaMapa(this, true);
    m_reglaTramos = new ReglaMapa(this, false);
}

// Only the pointer is kept: the map must outlive its use here, and null paints a blank white view.
void MapaVista::establecerMapa(const MapaRack *mapa)
{
    m_mapa = mapa;
    colocarReglas();
    ajustarBarras();
    viewport()->update();
}

void MapaVista::colocarReglas()
{
    // The margins leave room for the level ruler on the left and the section ruler below, and the
    // rulers are then placed in that room around the viewport.
    const QSize r = m_mapa ? tamanoReglas(*m_mapa, fontMetrics()) : QSize();
    setViewportMargins(r.width(), 0, 0, r.height());
    const QRect v = viewport()->geometry();
    m_reglaNiveles->setGeometry(v.left() - r.width(), v.top(), r.width(), v.height());
    m_reglaTramos->setGeometry(v.left(), v.bottom() + 1, v.width(), r.height());
    m_reglaNiveles->update();
    m_reglaTramos->update();
}

QSize MapaVista::tamanoReglas(const MapaRack &mapa, const QFontMetrics &fm)
{
    if (mapa.vacio())
        return QSize();
    // Wide enough for "N" and the highest level, e.g. 12 levels measures "N12", plus 8 px; one
    // text line plus 4 px tall.
    return QSize(fm.horizontalAdvance(QStringLiteral("N") + QString::number(mapa.niveles())) + 8, fm.height() + 4);
}

void MapaVista::dibujarReglas(QPainter &p, const MapaRack &mapa, QPointF origen, double lado, const QRect &izquierda,
                              const QRect &abajo)
{
    if (mapa.vacio() || lado <= 0)
        return;
    const QFontMetrics fm = p.fontMetrics();
    const int alto = fm.height();
    const qint64 niveles = mapa.niveles(), tramos = mapa.tramos();
    if (!izquierda.isEmpty()) {
        // Level labels are spaced at least one text line plus 2 px apart.
        const qint64 paso = pasoEtiquetas(lado, alto + 2);
        // screen row r (0 at the top) is level niveles - r
        const qint64 arriba = std::clamp<qint64>(niveles - qint64(std::floor((izquierda.top() - origen.y()) / lado)), 1, niveles);
        const qint64 debajo = std::clamp<qint64>(niveles - qint64(std::floor((izquierda.bottom() - origen.y()) / lado)), 1, niveles);
        // Starts at the first multiple of paso at or above the lowest visible level, e.g. debajo 3
        // with paso 5 starts at 5, so only multiples of paso are labelled.
        for (qint64 v = (debajo + paso - 1) / paso * paso; v <= arriba; v += paso) {
            // Vertical centre of level v's row.
            const double y = origen.y() + (double(niveles - v) + 0.5) * lado;
            p.drawText(QRectF(izquierda.left(), y - alto / 2.0, izquierda.width() - 4, alto), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("N") + QString::number(v));
        }
    }
    if (!abajo.isEmpty()) {
        // Label width comes from the widest section number, so every label fits.
        const int ancho = fm.horizontalAdvance(QStringLiteral("T") + QString::number(tramos)) + 6;
        const qint64 paso = pasoEtiquetas(lado, ancho);
        // A column index plus one is the section number: section 1 is at the left.
        const qint64 primero = std::clamp<qint64>(qint64(std::floor((abajo.left() - origen.x()) / lado)) + 1, 1, tramos);
        const qint64 ultimo = std::clamp<qint64>(qint64(std::floor((abajo.right() - origen.x()) / lado)) + 1, 1, tramos);
        for (qint64 v = (primero + paso - 1) / paso * paso; v <= ultimo; v += paso) {
            const double x = origen.x() + (double(v) - 0.5) * lado;
            p.drawText(QRectF(x - ancho / 2.0, abajo.top(), ancho, abajo.height()), Qt::AlignCenter,
                       QStringLiteral("T") + QString::number(v));
        }
    }
}

QPointF MapaVista::aContenido(QPoint punto) const
{
    // A viewport point becomes a content pixel by adding the scroll offsets.
    return QPointF(punto.x() + horizontalScrollBar()->value(), punto.y() + verticalScrollBar()->value());
}

void MapaVista::ajustarBarras()
{
    // The scroll range is the picture size minus the viewport, never below zero. E.g. 100 sections
    // at 8 px are 800 px in a 600 px view, giving 0..200.
    const QSizeF t = m_mapa ? m_mapa->tamano(m_escala) : QSizeF();
    const QSize v = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(t.width())) - v.width()));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(t.height())) - v.height()));
    horizontalScrollBar()->setPageStep(v.width());
    verticalScrollBar()->setPageStep(v.height());
    // One arrow step moves about one cell, at least one pixel.
    horizontalScrollBar()->setSingleStep(std::max(1, int(m_escala)));
    verticalScrollBar()->setSingleStep(std::max(1, int(m_escala)));
}

void MapaVista::zoom(double factor, QPoint punto)
{
    // At a zoom limit the clamped scale equals the current one and nothing moves.
    const double nueva = std::clamp(m_escala * factor, EscalaMinima, EscalaMaxima);
    if (nueva == m_escala)
        return;
    // the picture's point under punto, in cells, stays under punto
    const QPointF enCeldas = aContenido(punto) / m_escala;
    m_escala = nueva;
    ajustarBarras();
    horizontalScrollBar()->setValue(int(std::lround(enCeldas.x() * m_escala - punto.x())));
    verticalScrollBar()->setValue(int(std::lround(enCeldas.y() * m_escala - punto.y())));
    viewport()->update();
}

void MapaVista::acercar()
{
    zoom(Paso, viewport()->rect().center());
}

void MapaVista::alejar()
{
    zoom(1.0 / Paso, viewport()->rect().center());
}

void MapaVista::ajustar()
{
    if (!m_mapa || m_mapa->vacio())
        return;
    const QSize v = viewport()->size();
    // The largest cell size that fits both ways, e.g. an 800x600 view with 200 sections and 50
    // levels gives min(4, 12) = 4. The clamp can leave a rack that still does not fit.
    const double e = std::min(double(v.width()) / m_mapa->tramos(), double(v.height()) / m_mapa->niveles());
    m_escala = std::clamp(e, EscalaMinima, EscalaMaxima);
    ajustarBarras();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

// area is the part of the picture to draw, in content pixels, and it is drawn at the target's
// (0,0). Everything beyond the rack stays white from the first fill.
void MapaVista::dibujar(QPainter &p, const MapaRack &mapa, double escala, const QRect &area)
{
    p.fillRect(QRect(QPoint(0, 0), area.size()), ColorFuera);
    if (mapa.vacio() || area.isEmpty())
        return;
    const int tramos = mapa.tramos(), niveles = mapa.niveles();
    const double ancho = tramos * escala, alto = niveles * escala;
    // the cells in view: columns c0..c1 and screen rows r0..r1 (row 0 is the top level)
    const int c0 = std::clamp(int(std::floor(area.left() / escala)), 0, tramos - 1);
    const int c1 = std::clamp(int(std::floor((area.left() + area.width()) / escala)), 0, tramos - 1);
    const int r0 = std::clamp(int(std::floor(area.top() / escala)), 0, niveles - 1);
    const int r1 = std::clamp(int(std::floor((area.top() + area.height()) / escala)), 0, niveles - 1);

    // The colours of the states with values 0 to 4, fetched once rather than per cell.
    QRgb colores[5];
    for (int k = 0; k < 5; ++k)
        colores[k] = MapaRack::color(static_cast<MapaRack::Estado>(k)).rgb();

    // Below 3 px per cell, each pixel takes the colour of the cell under its centre. The cell
    // index is (level - 1) * tramos + column, and screen row 0 is level niveles.
    if (escala < 3.0) {
        // one pixel, one look-up: the colour of the cell under it
        const int w = std::min(area.width(), int(std::ceil(ancho)) - area.left());
        const int h = std::min(area.height(), int(std::ceil(alto)) - area.top());
        if (w <= 0 || h <= 0)
            return;
        QImage img(w, h, QImage::Format_RGB32);
        std::vector<int> columna(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x)
            columna[size_t(x)] = std::min(tramos - 1, int((area.left() + x + 0.5) / escala));
        for (int y = 0; y < h; ++y) {
            const int filaPantalla = std::min(niveles - 1, int((area.top() + y + 0.5) / escala));
            // Index of the first cell of the level shown on this screen row.
            const qint64 base = qint64(niveles - 1 - filaPantalla) * tramos;
            auto *linea = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                linea[x] = colores[int(mapa.estadoEn(base + columna[size_t(x)]))];
        }
        p.drawImage(QPoint(0, 0), img);
        return;
    }

    // From 6 px per cell, the rack area is filled with the gap colour and each cell is drawn 1 px
    // short, leaving a grey line between cells.
    const bool hueco = escala >= 6.0;
    // From LadoBandas px, a cell with more than one band is split left to right by each band's
    // fraction; a single band falls through to the plain colour.
    const bool conBandas = escala >= MapaRack::LadoBandas;
    // The rack's rectangle in target coordinates, clipped to the target before the gap colour is
    // filled.
    const QRectF fondo(-area.left(), -area.top(), ancho, alto);
    if (hueco)
        p.fillRect(fondo.intersected(QRectF(QPointF(0, 0), QSizeF(area.size()))), ColorFondo);
    for (int r = r0; r <= r1; ++r) {
        const int nivel = niveles - r;
        const qint64 base = qint64(nivel - 1) * tramos;
        const double y = r * escala - area.top();
        for (int c = c0; c <= c1; ++c) {
            QRectF celda(c * escala - area.left(), y, escala, escala);
            if (hueco)
                celda.adjust(0, 0, -1, -1); // the gap: each cell's last column and row of pixels
            if (conBandas) {
                // bandas takes the level and section, both counted from 1.
                const std::vector<MapaRack::Banda> b = mapa.bandas(nivel, c + 1);
                if (b.size() > 1) {
                    double x = celda.left();
                    for (const MapaRack::Banda &banda : b) {
                        // E.g. bands of 0.25 and 0.75 in a 20 px cell are 5 and 15 px wide.
                        const double w = celda.width() * banda.fraccion;
                        p.fillRect(QRectF(x, celda.top(), w, celda.height()), MapaRack::color(banda.estado));
                        x += w;
                    }
                    continue;
                }
            }
            p.fillRect(celda, QColor::fromRgb(colores[int(mapa.estadoEn(base + c))]));
        }
    }
}

QImage MapaVista::imagen(const MapaRack &mapa, int lado)
{
    // An empty map gives a 1x1 picture, left white by dibujar.
    const QSize t = mapa.vacio() ? QSize(1, 1) : QSize(mapa.tramos() * lado, mapa.niveles() * lado);
    QImage img(t, QImage::Format_RGB32);
    QPainter p(&img);
    // The area is the whole image, so the entire rack is drawn.
    dibujar(p, mapa, lado, QRect(QPoint(0, 0), t));
    return img;
}

void MapaVista::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    // With no map the view is plain white.
    if (!m_mapa) {
        p.fillRect(viewport()->rect(), ColorFuera);
        return;
    }
    const QRect area(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), viewport()->size());
    dibujar(p, *m_mapa, m_escala, area);
    // The rulers are repainted with each paint of the view so they follow scroll and zoom.
    m_reglaNiveles->update();
    m_reglaTramos->update();
    // The empty-rack notice is drawn over the white fill.
    if (m_mapa->vacio()) {
        p.setPen(Qt::darkGray);
        p.drawText(viewport()->rect(), Qt::AlignCenter, QStringLiteral("Sin ubicaciones"));
    }
}

void MapaVista::resizeEvent(QResizeEvent *event)
{
    // The base class resizes the viewport first; the margins and scroll ranges are then recomputed
    // for the new size.
    QAbstractScrollArea::resizeEvent(event);
    colocarReglas();
    ajustarBarras();
}

void MapaVista::wheelEvent(QWheelEvent *event)
{
    // Without Ctrl the wheel scrolls as usual.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // 120 units make one wheel notch, so partial deltas below that (e.g. 60 from a touchpad) round
    // to 0 and do not zoom; n notches zoom by Paso to the n around the mouse.
    const int pasos = event->angleDelta().y() / 120;
    if (pasos != 0)
        zoom(std::pow(Paso, pasos), event->position().toPoint());
    event->accept();
}

void MapaVista::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // = is accepted too, the unshifted key that carries + on US layouts.
    case Qt::Key_Equal: acercar(); return;
    case Qt::Key_Minus: alejar(); return;
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

bool MapaVista::viewportEvent(QEvent *event)
{
    // The tooltip names the cell under the mouse, or is hidden when there is none; returning true
    // stops the base class from showing the view's own tooltip.
    if (event->type() == QEvent::ToolTip && m_mapa) {
        auto *h = static_cast<QHelpEvent *>(event);
        if (const auto c = m_mapa->celdaEn(aContenido(h->pos()), m_escala))
            QToolTip::showText(h->globalPos(), m_mapa->textoCelda(c->nivel, c->tramo), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---------------------------------------------------------------- the screen

frmCat_AlmacenesMapa::frmCat_AlmacenesMapa()
    : vista(new MapaVista(this))
{
    setObjectName(QStringLiteral("frmCat_AlmacenesMapa"));
    vista->setObjectName(QStringLiteral("vista"));

    // Buttons are not auto-default, so Enter does not press them, and take focus only by Tab, so
    // clicking them leaves the keyboard with the view.
    auto boton = [this](const char *nombre, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    btAcercar = boton("btAcercar", QStringLiteral("+"));
    btAcercar->setToolTip(QStringLiteral("Acercar (Ctrl+rueda, tecla +)"));
    btAlejar = boton("btAlejar", QStringLiteral("-"));
    btAlejar->setToolTip(QStringLiteral("Alejar (Ctrl+rueda, tecla -)"));
    btAjustar = boton("btAjustar", QStringLiteral("Ajustar"));
    btAjustar->setToolTip(QStringLiteral("Todo el rack a la vista"));
    btExportarPng = boton("btExportarPng", QStringLiteral("Exportar PNG..."));
    btExportarPdf = boton("btExportarPdf", QStringLiteral("Exportar PDF..."));
    btSalir = boton("btSalir", QStringLiteral("Salir"));

    auto *barra = new QHBoxLayout;
    for (QPushButton *b : {btAcercar, btAlejar, btAjustar, btExportarPng, btExportarPdf})
        barra->addWidget(b);
    barra->addStretch(1);
    barra->addWidget(btSalir);

    auto etiqueta = [this](const char *nombre) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nombre));
        return l;
    };
    lblUbicaciones = etiqueta("lblUbicaciones");
    lblLibres = etiqueta("lblLibres");
    lblConExistencias = etiqueta("lblConExistencias");
    lblBloqueadas = etiqueta("lblBloqueadas");
    lblPendiente = etiqueta("lblPendiente");
    // "Pendiente de Ubicar": a box of its own beside the rack, in its colour
    lblPendienteCaja = etiqueta("lblPendienteCaja");
    lblPendienteCaja->setAlignment(Qt::AlignCenter);
    lblPendienteCaja->setMinimumSize(150, 80);
    lblPendienteCaja->setFrameShape(QFrame::Box);
    lblPendienteCaja->setAutoFillBackground(true);
    {
        QPalette p = lblPendienteCaja->palette();
        p.setColor(QPalette::Window, MapaRack::color(MapaRack::Estado::PendienteDeUbicar));
        lblPendienteCaja->setPalette(p);
    }

    auto *leyenda = new QVBoxLayout;
    leyenda->addWidget(lblPendienteCaja);
    leyenda->addSpacing(12);
    leyenda->addWidget(lblUbicaciones);
    // Each state paired with its label: each legend row is a colour swatch followed by that label.
    const struct
    {
        MapaRack::Estado estado;
        QLabel *etiqueta;
    } filas[] = {{MapaRack::Estado::Libre, lblLibres},
                 {MapaRack::Estado::ConExistencias, lblConExistencias},
                 {MapaRack::Estado::Bloqueada, lblBloqueadas},
                 {MapaRack::Estado::PendienteDeUbicar, lblPendiente}};
    for (const auto &f : filas) {
        auto *h = new QHBoxLayout;
        h->addWidget(muestra(this, f.estado));
        h->addWidget(f.etiqueta, 1);
        leyenda->addLayout(h);
    }
    leyenda->addStretch(1);

    auto *cuerpo = new QHBoxLayout;
    cuerpo->addWidget(vista, 1);
    cuerpo->addLayout(leyenda);

    auto *l = new QVBoxLayout(this);
    l->addLayout(barra);
    l->addLayout(cuerpo, 1);
    resize(900, 600);

    alEvento(btAcercar, &QPushButton::clicked, [this] { vista->acercar(); });
    alEvento(btAlejar, &QPushButton::clicked, [this] { vista->alejar(); });
    alEvento(btAjustar, &QPushButton::clicked, [this] { vista->ajustar(); });
    alEvento(btExportarPng, &QPushButton::clicked, [this] { ExportarPng(); });
    alEvento(btExportarPdf, &QPushButton::clicked, [this] { ExportarPdf(); });
    alEvento(btSalir, &QPushButton::clicked, [this] { close(); });

    // The view points at m_mapa before any load, showing the empty notice, and the labels get
    // their text right away.
    vista->establecerMapa(&m_mapa);
    mostrarTotales();
}

void frmCat_AlmacenesMapa::alActivar()
{
    // Each activation reloads from Tag, so activating the open screen with a new Tag shows the new
    // rack.
    Cargar();
}

// The rack is read into a separate MapaRack, and m_mapa is replaced only at the end, all or
// nothing.
void frmCat_AlmacenesMapa::Cargar()
{
    setWindowTitle(QStringLiteral("Mapa del rack ") + DescripcionRack);
    const QString celdas = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='18', @IdRack=") + Sql::numero(Tag);
    const QString pendiente = QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='19', @IdRack=") + Sql::numero(Tag);
    MapaRack nuevo;
    MapaRack::Lector lector(nuevo);
    // Shared between the reading thread and the progress text; updated every 1024 rows.
    std::atomic<qint64> leidas{0};
    // The view shows nothing while the read runs; Devolver points it back at m_mapa on every way
    // out, an exception included.
    vista->establecerMapa(nullptr);
    struct Devolver // the view shows the screen's map again however the read ends
    {
        MapaVista *v;
        const MapaRack *m;
        ~Devolver() { v->establecerMapa(m); }
    } devolver{vista, &m_mapa};
    const QString trabajo = QStringLiteral("Abriendo el mapa del rack ") + DescripcionRack;
    // A read that is not complete leaves the screen with an empty map rather than part of the
    // rack.
    const bool completo = TareaLarga::ejecutar(
        this,
        [&] { return QStringLiteral("%1\n%2 celdas leídas").arg(trabajo, numero(qint64(leidas.load()))); }, true,
        [&](const std::atomic_bool &cancelado) {
            struct Contador : ReceptorFilas
            {
                MapaRack::Lector &lector;
                std::atomic<qint64> &leidas;
                const std::atomic_bool &cancelado;
                Contador(MapaRack::Lector &l, std::atomic<qint64> &n, const std::atomic_bool &c)
                    : lector(l), leidas(n), cancelado(c) {}
                void columnas(const QStringList &nombres) override { lector.columnas(nombres); }
                void fila(const CeldaLeida *c, int n) override
                {
                    lector.fila(c, n);
                    // On every 1024th row the count is published and the cancel flag is checked;
                    // cancelling throws Cancelada out of the read.
                    if ((lector.leidas() & 1023) == 0) {
                        leidas.store(lector.leidas());
                        if (cancelado.load())
                            throw TareaLarga::Cancelada{};
                    }
                }
            } contador(lector, leidas, cancelado);
            // A connection of the task's own; Cierre closes it on every way out, a cancellation
            // included.
            std::unique_ptr<Conexion> conexion = AbrirConexionPropia();
            struct Cierre
            {
                Conexion &c;
                ~Cierre() { c.cerrar(); }
            } cierre{*conexion};
            // The cells are read first through the counter, then the pending-location totals on
            // the same connection; only the first row of that second result is used, and with no
            // rows the totals keep the values nuevo started with.
            EjecutarLectura(*conexion, celdas, contador);
            RecolectorResultado r;
            EjecutarLectura(*conexion, pendiente, r);
            const Resultado p = r.tomar();
            if (p.filas() > 0) {
                nuevo.pendientesExistencias = p.valor(0, QStringLiteral("Existencias")).toLongLong();
                nuevo.pendientesCantidad = p.valor(0, QStringLiteral("Cantidad")).toDouble();
            }
            // Called once both reads are done.
            nuevo.terminar();
        });
    m_mapa = completo ? std::move(nuevo) : MapaRack();
    vista->establecerMapa(&m_mapa);
    // Each load fits the whole rack into view.
    vista->ajustar();
    mostrarTotales();
    // Only a complete read can show this, so a cancelled or failed read gives no message.
    if (completo && m_mapa.vacio())
        Mensajes::mostrar({QStringLiteral("El rack no existe o no tiene ubicaciones generadas"), QString(),
                           Mensajes::Icono::Informacion});
}

void frmCat_AlmacenesMapa::mostrarTotales()
{
    lblUbicaciones->setText(QStringLiteral("Ubicaciones: %1").arg(numero(m_mapa.totalUbicaciones())));
    lblLibres->setText(QStringLiteral("Libre: %1").arg(numero(m_mapa.totalLibres())));
    lblConExistencias->setText(QStringLiteral("Con existencias: %1").arg(numero(m_mapa.totalConExistencias())));
    lblBloqueadas->setText(QStringLiteral("Bloqueada: %1").arg(numero(m_mapa.totalBloqueadas())));
    // The legend's pending line shows the count of existences, while the box below also shows the
    // quantity.
    lblPendiente->setText(QStringLiteral("Pendiente de Ubicar: %1").arg(numero(m_mapa.pendientesExistencias)));
    lblPendienteCaja->setText(QStringLiteral("Pendiente de Ubicar\n%1 existencias\nCantidad: %2")
                                  .arg(numero(m_mapa.pendientesExistencias), numero(m_mapa.pendientesCantidad)));
}

void frmCat_AlmacenesMapa::abrirDesde(Pantalla *desde, const QString &idRack, const QString &descripcion)
{
    // One screen for all racks: it is reused with the new rack and description.
    auto *mapa = Unica<frmCat_AlmacenesMapa>();
    mapa->Tag = idRack;
    mapa->DescripcionRack = descripcion;
    if (mapa->isVisible())
        mapa->activar(); // already open: the other rack now
    else
        desde->abrir(mapa);
}

// Looks for the racks of the warehouse with this description. If several share it, keeps those
// with an Opcion 18 row at this level and section whose Desde..Hasta range holds idUbicacion.
// Exactly one left gives its identifier; none or more shows an error and gives an empty string.
QString frmCat_AlmacenesMapa::rackDeUbicacion(const QString &idAlmacen, const QString &descripcion,
                                              qint64 idUbicacion, int nivel, int tramo)
{
    QStringList candidatos;
    {
        const Resultado r = Consultar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='06', @IdAlmacen=") + Sql::numero(idAlmacen));
        for (qsizetype i = 0; i < r.filas(); ++i)
            if (r.valor(i, QStringLiteral("Descripcion")).toString() == descripcion)
                candidatos << r.valor(i, QStringLiteral("IdRack")).toString();
    }
    if (candidatos.size() > 1) {
        QStringList conLaUbicacion;
        for (const QString &c : std::as_const(candidatos)) {
            const Resultado r = Consultar(QStringLiteral("Exec orvGetWMSAlmacenes @Opcion='18', @IdRack=") + Sql::numero(c));
            for (qsizetype i = 0; i < r.filas(); ++i)
                if (r.valor(i, QStringLiteral("Nivel")).toInt() == nivel
                    && r.valor(i, QStringLiteral("Columna")).toInt() == tramo
                    && r.valor(i, QStringLiteral("Desde")).toLongLong() <= idUbicacion
                    && r.valor(i, QStringLiteral("Hasta")).toLongLong() >= idUbicacion)
                    conLaUbicacion << c;
        }
        candidatos = conLaUbicacion;
    }
    if (candidatos.size() == 1)
        return candidatos.first();
    MensajeError(candidatos.isEmpty()
                     ? QStringLiteral("No se encontró el rack %1 en este almacén").arg(descripcion)
                     : QStringLiteral("Hay varios racks %1 en este almacén; abra el mapa desde la lista de racks")
                           .arg(descripcion));
    return {};
}

int frmCat_AlmacenesMapa::ladoExportado(const MapaRack &mapa)
{
    // Keeps the longer side near 4096 px with 1 to 32 px per cell, e.g. 500 levels and 100
    // sections give 4096 / 500 = 8, a picture of 800x4000; a 10x10 rack gives 32.
    const int mayor = std::max(1, std::max(mapa.niveles(), mapa.tramos()));
    return std::clamp(4096 / mayor, 1, 32);
}

namespace {
// Turns characters that file names may not hold into spaces and collapses the spaces, e.g. "Mapa
// del rack A/1" becomes "Mapa del rack A 1.png"; nothing left gives "Mapa".
QString nombreSugerido(const QString &titulo, const QString &extension)
{
    QString nombre = titulo;
    static const QString prohibidos = QStringLiteral("\\/:*?\"<>|[]");
    for (QChar &c : nombre)
        if (prohibidos.contains(c))
            c = u' ';
    nombre = nombre.simplified();
    return (nombre.isEmpty() ? QStringLiteral("Mapa") : nombre) + extension;
}
} // namespace

// An empty path asks the user; a given path skips the dialog. The extension is appended when
// missing, ignoring case: "mapa" becomes "mapa.png" and "MAPA.PNG" is kept.
bool frmCat_AlmacenesMapa::exportar(QString ruta, const QString &titulo, const QString &extension,
                                    const QString &filtro,
                                    const std::function<QString(QIODevice &, const QImage &)> &escribir)
{
    if (ruta.isEmpty())
        ruta = Dialogos::guardarArchivo(this, titulo, nombreSugerido(windowTitle(), extension), filtro);
    if (ruta.isEmpty())
        return false;
    if (!ruta.endsWith(extension, Qt::CaseInsensitive))
        ruta += extension;
    const QImage img = MapaVista::imagen(m_mapa, ladoExportado(m_mapa));
    // Taken before writing, so the sheet's date is the moment of the export.
    m_momento = QDateTime::currentDateTime();
    ArchivoSeguro archivo(ruta);
    QString error;
    // The writer runs only on an opened file, and the file is confirmed only when the writer
    // reports no error.
    if (!archivo.abrir())
        error = archivo.error();
    else if (error = escribir(archivo, img); error.isEmpty() && !archivo.confirmar())
        error = archivo.error();
    // A picture or page writer that failed because the file did says only
    // that it failed: the file's own reason (a full disk, ...) is told.
    if (!error.isEmpty() && !archivo.error().isEmpty())
        error = archivo.error();
    if (!error.isEmpty()) {
        // Any error discards the file and reports the path with the reason; false tells the caller
        // nothing was written.
        archivo.descartar();
        MensajeFallo(QStringLiteral("No se pudo exportar a ") + ruta + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

// Stacks the title (1.5 lines), the detail line, half a line, the legend line and one more line;
// then the picture, with the level ruler to its left and the section ruler below. PNG sheets keep
// a one-line margin, and PDF pages, which have their own margins, keep none. With escalar the
// picture is fitted to the room left, keeping its aspect ratio.
frmCat_AlmacenesMapa::Hoja frmCat_AlmacenesMapa::hoja(const QFontMetrics &fm, const QRect &pagina, QSize imagen,
                                                       bool escalar) const
{
    Hoja h;
    const int renglon = fm.height();
    const int margen = escalar ? 0 : renglon;
    h.titulo = QRect(pagina.left() + margen, pagina.top() + margen, pagina.width() - 2 * margen, renglon * 3 / 2);
    h.detalle = QRect(h.titulo.left(), h.titulo.bottom() + 1, h.titulo.width(), renglon);
    h.leyenda = QRect(h.titulo.left(), h.detalle.bottom() + 1 + renglon / 2, h.titulo.width(), renglon);
    // Ruler width as on screen, measured for at least one level so an empty map still has room.
    const QSize reglas(fm.horizontalAdvance(QStringLiteral("N") + QString::number(std::max(m_mapa.niveles(), 1))) + 8,
                       renglon + 4);
    const int arriba = h.leyenda.bottom() + 1 + renglon;
    const QRect resto(h.titulo.left() + reglas.width(), arriba, h.titulo.width() - reglas.width(),
                      pagina.bottom() - margen - arriba - reglas.height() + 1);
    const QSize t = escalar ? imagen.scaled(resto.size(), Qt::KeepAspectRatio) : imagen;
    h.mapa = QRect(resto.topLeft(), t);
    h.reglaNiveles = QRect(h.mapa.left() - reglas.width(), h.mapa.top(), reglas.width(), h.mapa.height());
    h.reglaTramos = QRect(h.mapa.left(), h.mapa.bottom() + 1, h.mapa.width(), reglas.height());
    return h;
}

QStringList frmCat_AlmacenesMapa::textosLeyenda() const
{
    return {lblLibres->text(), lblConExistencias->text(), lblBloqueadas->text(), lblPendiente->text()};
}

QSize frmCat_AlmacenesMapa::tamanoPng(const QFontMetrics &fm, QSize imagen) const
{
    const int renglon = fm.height();
    // The legend's width: the count and a line, then for each state a line for its swatch, its
    // text and a line of gap.
    int leyenda = fm.horizontalAdvance(lblUbicaciones->text()) + renglon;
    for (const QString &t : textosLeyenda())
        leyenda += renglon + fm.horizontalAdvance(t) + renglon;
    const int reglas = fm.horizontalAdvance(QStringLiteral("N") + QString::number(std::max(m_mapa.niveles(), 1))) + 8;
    // The title is drawn in a larger bold font, so its width is allowed half again.
    const int titulo = fm.horizontalAdvance(windowTitle()) * 3 / 2;
    const int ancho = std::max({reglas + imagen.width(), leyenda, titulo, fm.horizontalAdvance(detalleHoja())});
    // margins, title, detail, a half line, legend, a line, the picture, the section labels
    return QSize(ancho + 2 * renglon, renglon * 3 / 2 + renglon + renglon / 2 + renglon + renglon + imagen.height()
                                          + renglon + 4 + 2 * renglon + 4);
}

QString frmCat_AlmacenesMapa::detalleHoja() const
{
    return QStringLiteral("Rack: %1    Fecha: %2").arg(DescripcionRack, Fechas::momento(m_momento));
}

void frmCat_AlmacenesMapa::dibujarHoja(QPainter &p, const QRect &pagina, const QImage &img, bool escalar) const
{
    // The painter's current font is the base: the title is that font in bold at 1.3 times its
    // size.
    QFont f = p.font();
    const Hoja h = hoja(p.fontMetrics(), pagina, img.size(), escalar);
    p.setPen(Qt::black);
    QFont titulo = f;
    titulo.setBold(true);
    titulo.setPointSizeF(f.pointSizeF() * 1.3);
    p.setFont(titulo);
    p.drawText(h.titulo, Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    p.setFont(f);
    p.drawText(h.detalle, Qt::AlignLeft | Qt::AlignVCenter, detalleHoja());
    // the legend: the count, then each state's colour and count
    const QFontMetrics fm = p.fontMetrics();
    // Swatches are 4 px shorter than the legend line and sit 2 px below its top.
    const int lado = h.leyenda.height() - 4;
    int x = h.leyenda.left();
    p.drawText(QRect(x, h.leyenda.top(), h.leyenda.right() - x, h.leyenda.height()), Qt::AlignLeft | Qt::AlignVCenter,
               lblUbicaciones->text());
    x += fm.horizontalAdvance(lblUbicaciones->text()) + fm.height();
    const MapaRack::Estado estados[] = {MapaRack::Estado::Libre, MapaRack::Estado::ConExistencias,
                                        MapaRack::Estado::Bloqueada, MapaRack::Estado::PendienteDeUbicar};
    const QStringList textos = textosLeyenda();
    for (int i = 0; i < 4; ++i) {
        const QRect muestra(x, h.leyenda.top() + 2, lado, lado);
        p.fillRect(muestra, MapaRack::color(estados[i]));
        p.drawRect(muestra);
        x += lado + fm.height() / 3;
        p.drawText(QRect(x, h.leyenda.top(), std::max(0, h.leyenda.right() - x), h.leyenda.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, textos.value(i));
        x += fm.horizontalAdvance(textos.value(i)) + fm.height();
    }
    p.drawImage(h.mapa, img);
    // The cell size on the sheet comes from the drawn picture, so the rulers match a scaled one,
    // e.g. a picture drawn 2000 px wide with 100 sections gives 20 px per cell.
    const double celda = m_mapa.vacio() ? 0 : double(h.mapa.width()) / m_mapa.tramos();
    MapaVista::dibujarReglas(p, m_mapa, h.mapa.topLeft(), celda, h.reglaNiveles, h.reglaTramos);
}

QFontMetrics frmCat_AlmacenesMapa::metricasPng() const
{
    // as a painter on the PNG measures (an image's resolution, not the screen's)
    static const QImage muestra(1, 1, QImage::Format_RGB32);
    return QFontMetrics(font(), &muestra);
}

QRect frmCat_AlmacenesMapa::rectMapaPng() const
{
    // Repeats the layout of ExportarPng to give where the picture sits on the PNG sheet.
    const QImage img = MapaVista::imagen(m_mapa, ladoExportado(m_mapa));
    const QFontMetrics fm = metricasPng();
    return hoja(fm, QRect(QPoint(0, 0), tamanoPng(fm, img.size())), img.size(), false).mapa;
}

bool frmCat_AlmacenesMapa::ExportarPng(QString ruta)
{
    return exportar(ruta, QStringLiteral("Exportar a PNG"), QStringLiteral(".png"), QStringLiteral("Imagen PNG (*.png)"),
                    [this](QIODevice &archivo, const QImage &img) {
                        const QFontMetrics fm = metricasPng();
                        // The sheet is sized by tamanoPng, filled white, and the picture is drawn
                        // unscaled.
                        QImage hojaPng(tamanoPng(fm, img.size()), QImage::Format_RGB32);
                        hojaPng.fill(Qt::white);
                        QPainter p(&hojaPng);
                        p.setFont(font());
                        dibujarHoja(p, hojaPng.rect(), img, false);
                        p.end();
                        return hojaPng.save(&archivo, "PNG") ? QString()
                                                              : QStringLiteral("no se pudo escribir la imagen");
                    });
}

bool frmCat_AlmacenesMapa::ExportarPdf(QString ruta)
{
    return exportar(ruta, QStringLiteral("Exportar a PDF"), QStringLiteral(".pdf"),
                    QStringLiteral("Documento PDF (*.pdf)"), [this](QIODevice &archivo, const QImage &img) {
                        QPdfWriter pdf(&archivo);
                        pdf.setPageSize(QPageSize(QPageSize::A4));
                        // A4, landscape when the picture is wider than tall, at 300 dpi with 10 mm
                        // margins.
                        pdf.setPageOrientation(img.width() > img.height() ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
                        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
                        pdf.setResolution(300);
                        pdf.setTitle(windowTitle());
                        pdf.setCreator(QStringLiteral("TarvixWMS"));
                        QPainter p;
                        if (!p.begin(&pdf))
                            return QStringLiteral("no se pudo generar el PDF");
                        QFont f = p.font();
                        f.setPointSizeF(9);
                        p.setFont(f);
                        // the same sheet as the PNG, the picture as large as the page allows
                        dibujarHoja(p, QRect(0, 0, pdf.width(), pdf.height()), img, true);
                        p.end();
                        return QString();
                    });
}
