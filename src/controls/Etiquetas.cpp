#include "controls/Etiquetas.h"

#include "controls/Dialogos.h"
#include "controls/ExportarGrilla.h"
#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "controls/Mensajes.h"
#include "data/ArchivoSeguro.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <zint.h>

namespace Etiquetas {

namespace {

struct Hoja
{
    QPageSize pagina;
    int columnas;
    int filas;
};

Hoja hojaDe(Formato f)
{
    switch (f) {
    case Formato::A4_3x8: return {QPageSize(QPageSize::A4), 3, 8};
    case Formato::A4_2x5: return {QPageSize(QPageSize::A4), 2, 5};
    case Formato::Carta_3x8: return {QPageSize(QPageSize::Letter), 3, 8};
    case Formato::Carta_2x5: return {QPageSize(QPageSize::Letter), 2, 5};
    case Formato::Rollo100x50:
        break;
    }
    return {QPageSize(QSizeF(100, 50), QPageSize::Millimeter, QStringLiteral("Etiqueta 100 x 50 mm")), 1, 1};
}

// One Code 128 symbol, encoded anew for every label.
class Codigo128
{
public:
    Codigo128() : m_s(ZBarcode_Create()) {}
    ~Codigo128() { ZBarcode_Delete(m_s); }
    Codigo128(const Codigo128 &) = delete;
    Codigo128 &operator=(const Codigo128 &) = delete;

    // Draws the bars (with their quiet zones) filling area; false when the
    // text cannot be encoded.
    bool dibujar(QPainter &p, const QString &texto, const QRectF &area)
    {
        if (!m_s)
            return false;
        ZBarcode_Clear(m_s);
        m_s->symbology = BARCODE_CODE128;
        m_s->input_mode = UNICODE_MODE;
        m_s->show_hrt = 0; // the number is written apart, larger
        m_s->output_options = BARCODE_QUIET_ZONES;
        const QByteArray datos = texto.toUtf8();
        if (ZBarcode_Encode(m_s, reinterpret_cast<const unsigned char *>(datos.constData()),
                            static_cast<int>(datos.size()))
                >= ZINT_ERROR
            || ZBarcode_Buffer_Vector(m_s, 0) >= ZINT_ERROR || !m_s->vector || m_s->vector->width <= 0
            || m_s->vector->height <= 0)
            return false;
        const double sx = area.width() / m_s->vector->width;
        const double sy = area.height() / m_s->vector->height;
        for (const zint_vector_rect *r = m_s->vector->rectangles; r; r = r->next)
            p.fillRect(QRectF(area.x() + r->x * sx, area.y() + r->y * sy, r->width * sx, r->height * sy),
                       Qt::black);
        return true;
    }

private:
    zint_symbol *m_s;
};

// Sizes a font so that texto fits in ancho x alto.
QFont ajustar(QFont f, const QString &texto, double ancho, double alto, QPaintDevice *d)
{
    double tam = alto;
    f.setPixelSize(std::max(1, static_cast<int>(tam)));
    const double mide = QFontMetricsF(f, d).horizontalAdvance(texto);
    if (mide > ancho && mide > 0)
        f.setPixelSize(std::max(1, static_cast<int>(tam * ancho / mide)));
    return f;
}

void dibujarEtiqueta(QPainter &p, Codigo128 &codigo, const Etiqueta &e, const QRectF &celda, double mm)
{
    const QRectF r = celda.adjusted(3 * mm, 2.5 * mm, -3 * mm, -2.5 * mm);
    const double h = r.height();
    QFont base = p.font();
    base.setBold(true);
    const QRectF numero(r.left(), r.top(), r.width(), h * 0.26);
    p.setFont(ajustar(base, e.numero, numero.width(), numero.height() * 0.9, p.device()));
    p.drawText(numero, Qt::AlignCenter, e.numero);
    const QRectF barras(r.left(), r.top() + h * 0.29, r.width(), h * 0.50);
    codigo.dibujar(p, e.numero, barras);
    QFont detalle = base;
    detalle.setBold(false);
    const QRectF linea(r.left(), r.top() + h * 0.82, r.width(), h * 0.18);
    p.setFont(ajustar(detalle, e.detalle, linea.width(), linea.height() * 0.85, p.device()));
    p.drawText(linea, Qt::AlignCenter, e.detalle);
}

SelectorOpciones &selector()
{
    static SelectorOpciones s;
    return s;
}

// The options dialog: layout and rows.
bool preguntarOpciones(QWidget *padre, Opciones &o, int seleccionadas, int mostradas)
{
    QDialog d(padre);
    d.setObjectName(QStringLiteral("zEtiquetas"));
    d.setWindowTitle(QStringLiteral("Imprimir etiquetas"));
    auto *l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QStringLiteral("Formato de las etiquetas:"), &d));
    auto *formato = new QComboBox(&d);
    formato->setObjectName(QStringLiteral("cboFormato"));
    for (Formato f : {Formato::A4_3x8, Formato::A4_2x5, Formato::Carta_3x8, Formato::Carta_2x5,
                      Formato::Rollo100x50})
        formato->addItem(descripcion(f), static_cast<int>(f));
    formato->setCurrentIndex(formato->findData(static_cast<int>(o.formato)));
    l->addWidget(formato);
    auto *sel = new QRadioButton(QStringLiteral("Filas seleccionadas (%1)").arg(seleccionadas), &d);
    sel->setObjectName(QStringLiteral("optSeleccionadas"));
    auto *todas = new QRadioButton(QStringLiteral("Todas las filas mostradas (%1)").arg(mostradas), &d);
    todas->setObjectName(QStringLiteral("optTodas"));
    (o.soloSeleccionadas ? sel : todas)->setChecked(true);
    l->addWidget(sel);
    l->addWidget(todas);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    l->addWidget(botones);
    if (d.exec() != QDialog::Accepted)
        return false;
    o.formato = static_cast<Formato>(formato->currentData().toInt());
    o.soloSeleccionadas = sel->isChecked();
    return true;
}

int columnaLlamada(const Grilla &g, const QString &encabezado, int porDefecto)
{
    for (int c = 1; c < g.cols(); ++c)
        if (g.modelo()->encabezado(c).compare(encabezado, Qt::CaseInsensitive) == 0)
            return c;
    return porDefecto < g.cols() ? porDefecto : -1;
}

} // namespace

int porPagina(Formato f)
{
    const Hoja h = hojaDe(f);
    return h.columnas * h.filas;
}

QString descripcion(Formato f)
{
    switch (f) {
    case Formato::A4_3x8: return QStringLiteral("Hoja A4, 3 x 8 (24 etiquetas)");
    case Formato::A4_2x5: return QStringLiteral("Hoja A4, 2 x 5 (10 etiquetas)");
    case Formato::Carta_3x8: return QStringLiteral("Hoja Carta, 3 x 8 (24 etiquetas)");
    case Formato::Carta_2x5: return QStringLiteral("Hoja Carta, 2 x 5 (10 etiquetas)");
    case Formato::Rollo100x50: return QStringLiteral("Una etiqueta de 100 x 50 mm por página");
    }
    return {};
}

Resultado escribirPdf(const QString &ruta, Formato formato, qint64 cuantas,
                      const std::function<Etiqueta(qint64)> &etiqueta, Dialogos::Progreso &progreso,
                      QString *error)
{
    ArchivoSeguro archivo(ruta); // a temporary file, put in place by confirmar()
    if (!archivo.abrir()) {
        *error = archivo.error();
        return Resultado::Error;
    }
    const Hoja hoja = hojaDe(formato);
    QPdfWriter pdf(&archivo);
    pdf.setPageSize(hoja.pagina);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Etiquetas de ubicaciones"));
    pdf.setCreator(QStringLiteral("TarvixWMS"));
    QPainter p;
    if (!p.begin(&pdf)) {
        archivo.descartar();
        *error = QStringLiteral("no se pudo generar el PDF");
        return Resultado::Error;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    const double mm = pdf.resolution() / 25.4;
    const double ancho = double(pdf.width()) / hoja.columnas;
    const double alto = double(pdf.height()) / hoja.filas;
    const int porHoja = hoja.columnas * hoja.filas;
    Codigo128 codigo;
    for (qint64 i = 0; i < cuantas; ++i) {
        const int k = static_cast<int>(i % porHoja);
        if (k == 0) {
            if (!progreso.avanzar(i)) {
                p.end();
                archivo.descartar();
                return Resultado::Cancelado;
            }
            if (i > 0)
                pdf.newPage(); // the finished page goes to the file
        }
        const QRectF celda((k % hoja.columnas) * ancho, (k / hoja.columnas) * alto, ancho, alto);
        dibujarEtiqueta(p, codigo, etiqueta(i), celda, mm);
    }
    p.end();
    progreso.avanzar(cuantas);
    if (!archivo.confirmar()) {
        *error = archivo.error();
        return Resultado::Error;
    }
    return Resultado::Hecho;
}

Etiqueta deFila(const Grilla &g, int fila, const QString &codigoAlmacen)
{
    auto texto = [&](const QString &encabezado, int porDefecto) {
        const int c = columnaLlamada(g, encabezado, porDefecto);
        return c > 0 ? g.textMatrix(fila, c).trimmed() : QString();
    };
    Etiqueta e;
    e.numero = texto(QStringLiteral("Numero"), 1);
    e.detalle = codigoAlmacen.trimmed() + QStringLiteral(" / ") + texto(QStringLiteral("Infraestructura"), 2)
                + QStringLiteral(" / ")
                + codigoUbicacion(texto(QStringLiteral("Nivel"), 3), texto(QStringLiteral("Tramo"), 4),
                                  texto(QStringLiteral("Particion"), 5));
    return e;
}

QString codigoUbicacion(QStringView nivel, QStringView tramo, QStringView particion)
{
    QString codigo = nivel.trimmed().toString();
    codigo += u'-';
    codigo += tramo.trimmed();
    codigo += u'-';
    codigo += particion.trimmed();
    return codigo;
}

QString codigoDeTitulo(const QString &titulo)
{
    const qsizetype a = titulo.indexOf(u'[');
    const qsizetype b = a < 0 ? -1 : titulo.indexOf(u']', a + 1);
    return b < 0 ? QString() : titulo.mid(a + 1, b - a - 1).trimmed();
}

void establecerSelectorOpciones(SelectorOpciones s)
{
    selector() = std::move(s);
}

bool imprimir(Grilla *g, const QString &codigoAlmacen)
{
    g->modelo()->aplicarVista();
    const QList<int> seleccion = g->filasSeleccionadas();
    const int mostradas = g->rows() - 1;
    if (mostradas < 1) {
        MensajeAviso(QStringLiteral("No hay ubicaciones que imprimir"));
        return false;
    }
    Opciones o;
    o.soloSeleccionadas = seleccion.size() > 1;
    if (selector() ? !selector()(o) : !preguntarOpciones(g, o, static_cast<int>(seleccion.size()), mostradas))
        return false;
    const qint64 cuantas = o.soloSeleccionadas ? seleccion.size() : mostradas;
    if (cuantas < 1) {
        MensajeAviso(QStringLiteral("No hay ubicaciones seleccionadas"));
        return false;
    }
    QString sugerido = QStringLiteral("Etiquetas");
    if (!codigoAlmacen.isEmpty())
        sugerido += u' ' + codigoAlmacen;
    QString ruta = Dialogos::guardarArchivo(g, QStringLiteral("Imprimir etiquetas"), sugerido + QStringLiteral(".pdf"),
                                            QStringLiteral("Documento PDF (*.pdf)"));
    if (ruta.isEmpty())
        return false;
    if (!ruta.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        ruta += QStringLiteral(".pdf");
    Dialogos::Progreso progreso(g, QStringLiteral("Imprimir etiquetas"),
                                QStringLiteral("Generando %1 etiquetas...").arg(QLocale(QLocale::English).toString(cuantas)),
                                cuantas);
    QString error;
    const Resultado r = escribirPdf(
        ruta, o.formato, cuantas,
        [&](qint64 i) {
            const int fila = o.soloSeleccionadas ? seleccion.at(static_cast<int>(i)) : static_cast<int>(i) + 1;
            return deFila(*g, fila, codigoAlmacen);
        },
        progreso, &error);
    if (r == Resultado::Error)
        MensajeFallo(QStringLiteral("No se pudieron generar las etiquetas en ") + ruta
                     + (error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    return r == Resultado::Hecho;
}

} // namespace Etiquetas
