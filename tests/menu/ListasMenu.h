/*
 * Reads a QTreeWidget's top-level rows by column and clicks a row as a user would, at the row's
 * on-screen centre in the viewport.
 */
#pragma once

#include <QStringList>
#include <QTest>
#include <QTreeWidget>

// Reading and clicking the menu window's lists in tests.
namespace ListasMenu {

inline QStringList filas(QTreeWidget *lista, int columna)
{
    QStringList r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i)->text(columna);
    return r;
}

inline QTreeWidgetItem *filaCon(QTreeWidget *lista, int columna, const QString &texto)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(columna) == texto)
            return lista->topLevelItem(i);
    return nullptr;
}

// On a null item, QVERIFY fails the test and returns before any click.
inline void clic(QTreeWidget *lista, QTreeWidgetItem *item, Qt::MouseButton boton = Qt::LeftButton)
{
    QVERIFY(item);
    QTest::mouseClick(lista->viewport(), boton, {}, lista->visualItemRect(item).center());
}

} // namespace ListasMenu
