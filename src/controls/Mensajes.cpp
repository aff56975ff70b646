#include "controls/Mensajes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace Mensajes {

namespace {
Responder &responder()
{
    static Responder r;
    return r;
}

QMessageBox::StandardButton aBoton(Respuesta r)
{
    switch (r) {
    case Respuesta::Aceptar: return QMessageBox::Ok;
    case Respuesta::Cancelar: return QMessageBox::Cancel;
    case Respuesta::Si: return QMessageBox::Yes;
    case Respuesta::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}
} // namespace

QString tituloPrograma()
{
    return QStringLiteral("TarvixWMS");
}

void establecerResponder(Responder r)
{
    responder() = std::move(r);
}

Respuesta mostrar(const Caja &caja)
{
    if (responder())
        return responder()(caja);

    const std::unique_ptr<QMessageBox> ventana = crearCaja(caja, QApplication::activeWindow());
    switch (ventana->exec()) {
    case QMessageBox::Cancel: return Respuesta::Cancelar;
    case QMessageBox::Yes: return Respuesta::Si;
    case QMessageBox::No: return Respuesta::No;
    default: return caja.botones == Botones::SiNo ? Respuesta::No : Respuesta::Aceptar;
    }
}

std::unique_ptr<QMessageBox> crearCaja(const Caja &caja, QWidget *padre)
{
    auto resultado = std::make_unique<QMessageBox>(padre);
    QMessageBox &box = *resultado;
    box.setWindowTitle(caja.titulo.isEmpty() ? tituloPrograma() : caja.titulo);
    box.setText(caja.texto);
    switch (caja.icono) {
    case Icono::Ninguno: box.setIcon(QMessageBox::NoIcon); break;
    case Icono::Informacion: box.setIcon(QMessageBox::Information); break;
    case Icono::Pregunta: box.setIcon(QMessageBox::Question); break;
    case Icono::Exclamacion: box.setIcon(QMessageBox::Warning); break;
    case Icono::Critico: box.setIcon(QMessageBox::Critical); break;
    }
    switch (caja.botones) {
    case Botones::Aceptar: box.setStandardButtons(QMessageBox::Ok); break;
    case Botones::AceptarCancelar: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Botones::SiNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    // The buttons read in Spanish whether Qt's translations are there or not,
    // each with its Alt letter (Alt+S "Sí", Alt+N "No", Alt+A, Alt+C).
    const std::pair<QMessageBox::StandardButton, const char *> textos[] = {{QMessageBox::Ok, "&Aceptar"},
                                                                          {QMessageBox::Cancel, "&Cancelar"},
                                                                          {QMessageBox::Yes, "&Sí"},
                                                                          {QMessageBox::No, "&No"}};
    for (const auto &[boton, texto] : textos)
        if (QAbstractButton *b = box.button(boton))
            b->setText(QString::fromUtf8(texto));
    box.setDefaultButton(aBoton(caja.porDefecto));
    return resultado;
}

} // namespace Mensajes

void MensajeError(const QString &texto)
{
    Mensajes::mostrar({texto, QStringLiteral("Error"), Mensajes::Icono::Informacion,
                       Mensajes::Botones::Aceptar, Mensajes::Respuesta::Aceptar});
}

void MensajeFallo(const QString &texto)
{
    Mensajes::mostrar({texto, QStringLiteral("Error"), Mensajes::Icono::Critico, Mensajes::Botones::Aceptar,
                       Mensajes::Respuesta::Aceptar});
}

void MensajeAviso(const QString &texto)
{
    Mensajes::mostrar({texto, QStringLiteral("Información"), Mensajes::Icono::Informacion, Mensajes::Botones::Aceptar,
                       Mensajes::Respuesta::Aceptar});
}

bool DescartarCambios()
{
    return Mensajes::mostrar({QStringLiteral("¿Desea descartar los cambios?"), QStringLiteral("Salir"),
                              Mensajes::Icono::Pregunta, Mensajes::Botones::SiNo, Mensajes::Respuesta::No})
           == Mensajes::Respuesta::Si;
}
