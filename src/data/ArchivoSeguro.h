#pragma once

#include <QIODevice>
#include <QString>

// Every file the program writes (exports, labels, the profile file, the
// settings file) is written through this device: whole or not at all.
//
// The bytes go to a hidden temporary file beside the destination
// (".escribiendo-XXXXXX.tmp"); each write is checked, and confirmar()
// flushes it to the disk and puts it in the destination's place in one
// step. On any failure, and when the device is dropped unconfirmed, the
// temporary file is removed and an older file of that name is left as it
// was. Why it failed is told in Spanish, in words a user acts on (error()).
//
// A temporary file left by a copy of the program that was killed while
// writing is removed the next time a file is written in that folder; the
// one a running copy is writing is never touched (it holds a lock on it).
class ArchivoSeguro : public QIODevice
{
public:
    explicit ArchivoSeguro(const QString &ruta);
    ~ArchivoSeguro() override;
    ArchivoSeguro(const ArchivoSeguro &) = delete;
    ArchivoSeguro &operator=(const ArchivoSeguro &) = delete;

    // Creates the temporary file and opens the device for writing. False
    // (with error()) when it cannot be created.
    bool abrir();
    // The temporary file's path (what this device writes to).
    QString rutaTemporal() const { return m_temporal; }
    // For a writer that can only write to a path of its own (the Excel
    // library): a free name beside the temporary file that nobody holds
    // open (".escribiendo-XXXXXX.otro.tmp"). confirmar() then flushes what
    // that writer left there to the disk and puts it in the destination's
    // place, instead of the bytes written through this device; a missing
    // file there is a failure. Empty before abrir().
    QString rutaEscritor();

    // Flushes the written bytes to the disk and replaces the destination.
    // False (with error()) on any failure along the way: nothing is left
    // behind and an older file is intact.
    bool confirmar();
    // Gives up: the temporary file goes, the destination is untouched.
    void descartar();
    // A writer that failed on its own (not through this device) marks the
    // file failed with its reason; confirmar() then refuses.
    void fallar(const QString &motivo);

    const QString &ruta() const { return m_ruta; }
    // Why the file could not be written; empty when nothing failed.
    const QString &error() const { return m_error; }

    bool isSequential() const override { return true; }

    // The reason, in Spanish, for a system error number met while writing
    // (al crear: while creating the file) the file at ruta.
    static QString motivo(int numero, const QString &ruta, bool alCrear);

    // Removes the temporary files of ours in carpeta that nothing is
    // writing any longer (also done by abrir()).
    static void limpiarCarpeta(const QString &carpeta);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *datos, qint64 cuantos) override;

private:
    void cerrarTemporal();
    bool asentarEscrito();
    bool ponerEnSuLugar(const QString &desde);

    QString m_ruta;
    QString m_temporal;
    QString m_escritor; // the other writer's file, once handed out
    QString m_error;
    int m_fd = -1;
    bool m_fallo = false;
};
