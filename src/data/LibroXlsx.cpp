#include "data/LibroXlsx.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstring>

namespace LibroXlsx {

namespace {

const QString Danado = QStringLiteral("el libro escrito quedó incompleto o dañado (¿disco lleno?)");

quint64 leer(const char *p, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

struct Parte
{
    QString nombre;
    int metodo = 0;
    quint32 crc = 0;
    quint64 comprimido = 0;
    quint64 tamano = 0;
    quint64 local = 0; // where its local header starts
};

// The parts the zip's central directory lists; false when it cannot be
// found or read whole.
bool directorio(QFile &f, std::vector<Parte> &partes)
{
    const qint64 largo = f.size();
    if (largo < 22)
        return false;
    // The end record is in the last 22 bytes plus a comment of up to 64 KiB.
    const qint64 desde = qMax<qint64>(0, largo - 22 - 65535);
    if (!f.seek(desde))
        return false;
    const QByteArray cola = f.read(largo - desde);
    qsizetype fin = -1;
    for (qsizetype i = cola.size() - 22; i >= 0; --i) {
        if (std::memcmp(cola.constData() + i, "PK\x05\x06", 4) == 0) {
            fin = i;
            break;
        }
    }
    if (fin < 0)
        return false;
    const char *e = cola.constData() + fin;
    quint64 cuantas = leer(e + 10, 2);
    quint64 tamanoDir = leer(e + 12, 4);
    quint64 inicioDir = leer(e + 16, 4);
    if (cuantas == 0xFFFF || tamanoDir == 0xFFFFFFFF || inicioDir == 0xFFFFFFFF) {
        // ZIP64: its locator stands just before the end record.
        const qint64 localizador = desde + fin - 20;
        if (localizador < 0 || !f.seek(localizador))
            return false;
        const QByteArray l = f.read(20);
        if (l.size() != 20 || std::memcmp(l.constData(), "PK\x06\x07", 4) != 0)
            return false;
        if (!f.seek(qint64(leer(l.constData() + 8, 8))))
            return false;
        const QByteArray z = f.read(56);
        if (z.size() != 56 || std::memcmp(z.constData(), "PK\x06\x06", 4) != 0)
            return false;
        cuantas = leer(z.constData() + 32, 8);
        tamanoDir = leer(z.constData() + 40, 8);
        inicioDir = leer(z.constData() + 48, 8);
    }
    if (inicioDir + tamanoDir > quint64(largo) || tamanoDir > quint64(64) * 1024 * 1024 || !f.seek(qint64(inicioDir)))
        return false;
    const QByteArray d = f.read(qint64(tamanoDir));
    if (quint64(d.size()) != tamanoDir)
        return false;
    qsizetype i = 0;
    for (quint64 n = 0; n < cuantas; ++n) {
        if (i + 46 > d.size() || std::memcmp(d.constData() + i, "PK\x01\x02", 4) != 0)
            return false;
        const char *c = d.constData() + i;
        Parte p;
        p.metodo = int(leer(c + 10, 2));
        p.crc = quint32(leer(c + 16, 4));
        p.comprimido = leer(c + 20, 4);
        p.tamano = leer(c + 24, 4);
        const int largoNombre = int(leer(c + 28, 2));
        const int largoExtra = int(leer(c + 30, 2));
        const int largoComentario = int(leer(c + 32, 2));
        p.local = leer(c + 42, 4);
        if (i + 46 + largoNombre + largoExtra + largoComentario > d.size())
            return false;
        p.nombre = QString::fromUtf8(c + 46, largoNombre);
        // ZIP64 sizes and place, in that order, for the fields that say so.
        const char *x = c + 46 + largoNombre;
        for (int k = 0; k + 4 <= largoExtra;) {
            const int id = int(leer(x + k, 2));
            const int largoCampo = int(leer(x + k + 2, 2));
            if (k + 4 + largoCampo > largoExtra)
                return false;
            if (id == 1) {
                int j = k + 4;
                for (quint64 *campo : {&p.tamano, &p.comprimido, &p.local}) {
                    if (*campo != 0xFFFFFFFF)
                        continue;
                    if (j + 8 > k + 4 + largoCampo)
                        return false;
                    *campo = leer(x + j, 8);
                    j += 8;
                }
            }
            k += 4 + largoCampo;
        }
        partes.push_back(p);
        i += 46 + largoNombre + largoExtra + largoComentario;
    }
    return true;
}

// Inflates a part, handing its bytes to recibir as they come; false when
// its data is not whole or does not match what the directory says.
template <typename Receptor>
bool inflar(QFile &f, const Parte &p, Receptor &&recibir)
{
    if (!f.seek(qint64(p.local)))
        return false;
    const QByteArray cabecera = f.read(30);
    if (cabecera.size() != 30 || std::memcmp(cabecera.constData(), "PK\x03\x04", 4) != 0)
        return false;
    const qint64 datos = qint64(p.local) + 30 + qint64(leer(cabecera.constData() + 26, 2))
                         + qint64(leer(cabecera.constData() + 28, 2));
    if (datos + qint64(p.comprimido) > f.size() || !f.seek(datos))
        return false;
    if (p.metodo != 0 && p.metodo != 8)
        return false;
    z_stream z{};
    if (p.metodo == 8 && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    quint64 restantes = p.comprimido;
    quint64 salida = 0;
    uLong crc = crc32(0, nullptr, 0);
    std::vector<char> dentro(256 * 1024), fuera(256 * 1024);
    bool ok = true;
    bool terminado = false;
    while (ok && !terminado) {
        const qint64 leidos = f.read(dentro.data(), qint64(qMin<quint64>(restantes, dentro.size())));
        if (leidos < 0 || (leidos == 0 && restantes > 0)) {
            ok = false;
            break;
        }
        restantes -= quint64(leidos);
        if (p.metodo == 0) {
            crc = crc32(crc, reinterpret_cast<const Bytef *>(dentro.data()), uInt(leidos));
            salida += quint64(leidos);
            ok = recibir(dentro.data(), leidos);
            terminado = restantes == 0;
            continue;
        }
        z.next_in = reinterpret_cast<Bytef *>(dentro.data());
        z.avail_in = uInt(leidos);
        do {
            z.next_out = reinterpret_cast<Bytef *>(fuera.data());
            z.avail_out = uInt(fuera.size());
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
                ok = false;
                break;
            }
            const qint64 hechos = qint64(fuera.size() - z.avail_out);
            crc = crc32(crc, reinterpret_cast<const Bytef *>(fuera.data()), uInt(hechos));
            salida += quint64(hechos);
            if (hechos > 0 && !recibir(fuera.data(), hechos))
                ok = false;
            if (r == Z_STREAM_END) {
                terminado = true;
                break;
            }
            if (r == Z_BUF_ERROR && z.avail_in == 0)
                break;
        } while (ok && (z.avail_in > 0 || z.avail_out == 0));
        if (ok && !terminado && restantes == 0)
            ok = false; // the data ended before the stream did
    }
    if (p.metodo == 8)
        inflateEnd(&z);
    return ok && terminado && salida == p.tamano && crc == p.crc;
}

// The rows of a sheet, read as a whole XML document: -1 when it is not one.
qint64 filasDeHoja(QFile &f, const Parte &p)
{
    QXmlStreamReader xml;
    qint64 filas = 0;
    bool malformado = false;
    const auto avanzar = [&] {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("row"))
                ++filas;
        }
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            malformado = true;
    };
    const bool entera = inflar(f, p, [&](const char *datos, qint64 cuantos) {
        xml.addData(QByteArray(datos, qsizetype(cuantos)));
        avanzar();
        return !malformado;
    });
    if (!entera || malformado || xml.hasError() || xml.tokenType() != QXmlStreamReader::EndDocument)
        return -1;
    return filas;
}

} // namespace

QString comprobar(const QString &ruta, const std::vector<qint64> &filasPorHoja)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("no se pudo leer el libro escrito para comprobarlo");
    std::vector<Parte> partes;
    if (!directorio(f, partes))
        return Danado;
    static const QRegularExpression hoja(QStringLiteral("^xl/worksheets/sheet([0-9]+)\\.xml$"));
    QHash<int, qint64> filas;
    for (const Parte &p : partes) {
        const QRegularExpressionMatch m = hoja.match(p.nombre);
        if (m.hasMatch()) {
            const qint64 n = filasDeHoja(f, p);
            if (n < 0)
                return Danado;
            filas.insert(m.captured(1).toInt(), n);
        } else if (!inflar(f, p, [](const char *, qint64) { return true; })) {
            return Danado;
        }
    }
    if (filas.size() != qsizetype(filasPorHoja.size()))
        return Danado;
    for (size_t i = 0; i < filasPorHoja.size(); ++i)
        if (filas.value(int(i) + 1, -1) != filasPorHoja[i])
            return Danado;
    return QString();
}

} // namespace LibroXlsx
