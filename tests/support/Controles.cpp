/*
 * Helpers that let tests read and drive a screen's grids and toolbar the way a user would. Grid
 * rows are counted from 1, so grid row n is model row n - 1, and column 0 is never read. Clicks go
 * through QTest at the centre of a cell's visual rectangle, after scrolling the cell into view.
 * The toolbar is found by its objectName, and the button by its key.
 */
#include "Controles.h"

#include "controls/BarraHerramientas.h"
#include "controls/Grilla.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QTest>
#include <QWidget>

namespace {

// A cell with a check state reads "X" or "-" whatever its text. comoSeVe picks the drawn text
// (DisplayRole) over the stored value (EditRole).
QString celdaLeida(const Grilla *g, int fila, int col, bool comoSeVe)
{
    const QAbstractItemModel *m = g->model();
    const QModelIndex i = m->index(fila - 1, col);
    const QVariant marca = m->data(i, Qt::CheckStateRole);
    if (marca.isValid())
        return marca.toInt() == Qt::Checked ? QStringLiteral("X") : QStringLiteral("-");
    return m->data(i, comoSeVe ? Qt::DisplayRole : Qt::EditRole).toString();
}

QStringList filas(const Grilla *g, bool soloVisibles)
{
    QStringList r;
    const int filas = g->model()->rowCount();
    for (int f = 1; f <= filas; ++f) {
        QStringList celdas;
        // Columns run from 1 to cols() - 1, so column 0 is always left out.
        for (int c = 1; c < g->cols(); ++c)
            if (!soloVisibles || !g->isColumnHidden(c))
                celdas << celdaLeida(g, f, c, soloVisibles);
        r << celdas.join(QLatin1Char('|'));
    }
    return r;
}

QPoint centroCelda(Grilla *g, int fila, int col)
{
    const QModelIndex i = g->model()->index(fila - 1, col);
    if (!i.isValid())
        qWarning("grid cell %d,%d does not exist", fila, col);
    g->scrollTo(i);
    return g->visualRect(i).center();
}

} // namespace

QStringList filasGrilla(const Grilla *g)
{
    return filas(g, true);
}

QStringList filasGrillaTodas(const Grilla *g)
{
    return filas(g, false);
}

QStringList encabezadosGrilla(const Grilla *g)
{
    QStringList r;
    for (int c = 1; c < g->cols(); ++c)
        if (!g->isColumnHidden(c))
            r << g->textMatrix(0, c);
    return r;
}

QStringList ordenTabulacion(QWidget *pantalla)
{
    auto visitable = [pantalla](QWidget *w) {
        return w != pantalla && pantalla->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)
               && !w->focusProxy() && w->isVisibleTo(pantalla) && w->isEnabled();
    };
    QStringList r;
    QWidget *w = pantalla->nextInFocusChain();
    // The walk stops when it gets back to the screen. It also stops after 1000 steps, so a focus
    // chain that never returns cannot hang the test.
    for (int vueltas = 0; w != pantalla && vueltas < 1000; ++vueltas, w = w->nextInFocusChain())
        if (visitable(w))
            r << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return r;
}

bool pulsarBoton(QWidget *pantalla, const QString &clave)
{
    auto *barra = pantalla->findChild<BarraHerramientas *>(QStringLiteral("Toolbar1"));
    QAction *a = barra ? barra->boton(clave) : nullptr;
    if (!a || !a->isVisible() || !a->isEnabled()) {
        qWarning("toolbar button %s not found, hidden or disabled", qPrintable(clave));
        return false;
    }
    QWidget *boton = barra->widgetForAction(a);
    // A real click needs the button's widget to be shown. Otherwise the action is triggered
    // directly, with no mouse event.
    if (boton && boton->isVisible())
        QTest::mouseClick(boton, Qt::LeftButton);
    else
        a->trigger(); // the screen is not shown: the toolbar has not laid out its buttons
    return true;
}

void dobleClicFila(Grilla *g, int fila)
{
    int col = 0;
    // Check columns are recognised by the first data row (model row 0) having a check state. If
    // every visible column is one, col stays 0 and the double-click lands on column 0.
    for (int c = 1; c < g->cols() && col == 0; ++c)
        if (!g->isColumnHidden(c) && !g->model()->data(g->model()->index(0, c), Qt::CheckStateRole).isValid())
            col = c;
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, centroCelda(g, fila, col));
}

void clicCelda(Grilla *g, int fila, int col)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centroCelda(g, fila, col));
}

void marcarCelda(Grilla *g, int fila, int col, bool marcada)
{
    const QVariant v = g->model()->data(g->model()->index(fila - 1, col), Qt::CheckStateRole);
    if (!v.isValid()) {
        qWarning("grid cell %d,%d is not a check cell", fila, col);
        return;
    }
    // Clicking toggles, so it happens only when the current tick differs from the one wanted.
    // Calling this twice with the same wish clicks at most once.
    if ((v.toInt() == Qt::Checked) != marcada)
        clicCelda(g, fila, col);
}

QStringList textosCajas(const QList<Mensajes::Caja> &cajas)
{
    QStringList r;
    for (const Mensajes::Caja &c : cajas)
        r << c.titulo + QLatin1Char('|') + c.texto;
    return r;
}
