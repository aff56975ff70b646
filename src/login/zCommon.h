#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QTimer;

// A list of pictures numbered from 1, each with an optional key.
class ListaImagenes
{
public:
    int cantidad() const { return static_cast<int>(m_imagenes.size()); }
    // The picture at indice (1-based). Outside 1..cantidad(): the program's
    // "no logo" picture.
    QPixmap imagen(int indice) const;
    void agregar(const QPixmap &imagen, const QString &clave = QString());
    // Puts a picture at position indice (1-based), growing the list when needed.
    void poner(int indice, const QPixmap &imagen, const QString &clave = QString());
    QString clave(int indice) const;
    void limpiar();

private:
    QList<QPixmap> m_imagenes;
    QStringList m_claves;
};

// The hidden common form: the version timer and the company pictures.
class zCommon : public QWidget
{
    Q_OBJECT
public:
    static zCommon *instancia();
    static void destruir(); // tests

    QTimer *timerVersion;
    // 26 built-in pictures (1-26); the session set-up may add the company's
    // own picture at 27.
    ListaImagenes ListaDeIconos;

    // The 26 built-in pictures, as shipped with the program.
    static QList<QPixmap> iconosIncorporados();

private:
    zCommon();
};
