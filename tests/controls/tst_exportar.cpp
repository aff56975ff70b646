// Exporting what a grid shows (Excel, CSV) and printing location labels.
// The files are read back with the tools a user's computer would use:
// openpyxl for the workbook, poppler for the PDF, zbar for the barcodes.
#include "support/LimiteArchivo.h"
#include "support/Prueba.h"
#include "support/Textos.h"

#include "controls/Dialogos.h"
#include "controls/Etiquetas.h"
#include "controls/Grilla.h"
#include "controls/GrillaModelo.h"
#include "data/LibroXlsx.h"
#include "data/Resultado.h"
#include "startup/Registro.h"
#include "warehouse/frmCat_AlmacenesUbicacionesCon.h"

#include <QAction>
#include <QMenu>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

void llenar(Grilla &g, const QStringList &campos, const QStringList &filas)
{
    Resultado r(campos);
    for (const QString &f : filas) {
        std::vector<QVariant> v;
        for (const QString &c : f.split(u';'))
            v.emplace_back(c);
        r.agregarFila(std::move(v));
    }
    QStringList llenan;
    for (const Grilla::Columna &c : g.columnas())
        llenan << c.campo;
    g.llenar(r, llenan);
}

// A list: hidden identifier, code, quantity "#,###", weight "#,###.##",
// date, a code with leading zeros (no format) and a tick column.
void lista(Grilla &g)
{
    using A = Grilla::Alineacion;
    g.definirColumnas({{s("IdRack"), s("IdRack"), {}, A::General, true},
                       {s("Codigo"), s("Codigo")},
                       {s("Cantidad"), s("Cantidad"), s("#,###")},
                       {s("Peso"), s("Peso"), s("#,###.##")},
                       {s("Fecha"), s("Fecha"), s("dd-MMM-yyyy HH:MM:SS")},
                       {s("Lote"), s("Lote")},
                       {s("*"), QString(), {}, A::Centro, false, true}});
    llenar(g, {s("IdRack"), s("Codigo"), s("Cantidad"), s("Peso"), s("Fecha"), s("Lote")},
           {s("7;RACK \"A\"; 900;12.5;2024-03-05 14:07:09;0012"),
            s("8;=SUMA(A1);1000;0.25;2023-12-31;A-7"),
            s("9;Ñandú, sección 2;25;;no es fecha;0012"),
            s("10;OTRO;5;1;2024-01-01;X")});
    g.setCeldaMarcada(2, 7, true);
}

// A location list as the warehouse shows it.
void ubicaciones(Grilla &g, int cuantas)
{
    using A = Grilla::Alineacion;
    g.definirColumnas({{s("Numero"), s("IdUbicacion")},
                       {s("Infraestructura"), s("Descripcion")},
                       {s("Nivel"), s("Nivel"), s("#,###"), A::Centro},
                       {s("Tramo"), s("Columna"), s("#,###"), A::Centro},
                       {s("Particion"), s("Particion"), {}, A::Centro},
                       {s("Tipo"), s("Tipo")},
                       {s("Estado"), s("Estado"), s("#,###")}});
    QStringList filas;
    for (int i = 0; i < cuantas; ++i)
        filas << QStringLiteral("%1;RACK %2;%3;%4;%5;PICKING;1")
                     .arg(100001 + i)
                     .arg(QChar(u'A' + i % 3))
                     .arg(1 + i % 4)
                     .arg(1 + i % 6)
                     .arg(1 + i % 2);
    llenar(g, {s("IdUbicacion"), s("Descripcion"), s("Nivel"), s("Columna"), s("Particion"), s("Tipo"), s("Estado")},
           filas);
}

QString ejecutar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000))
        return QStringLiteral("<sin terminar>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool hay(const char *programa)
{
    return !QStandardPaths::findExecutable(QLatin1String(programa)).isEmpty();
}

QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file names asked for are answered with ruta; the titles recorded.
struct Respuestas
{
    QStringList titulos;
    Respuestas(const QString &ruta)
    {
        Dialogos::establecerSelectorArchivo([this, ruta](const QString &titulo, const QString &, const QString &) {
            titulos << titulo;
            return ruta;
        });
    }
    ~Respuestas()
    {
        Dialogos::establecerSelectorArchivo({});
        Dialogos::establecerObservadorProgreso({});
        Etiquetas::establecerSelectorOpciones({});
    }
};

// Exports g as tipo ("xlsx", "csv", or "pdf" for labels of one per page)
// to the path the file dialog is answered with.
bool exportarComo(Grilla &g, const QString &tipo)
{
    Etiquetas::establecerSelectorOpciones([](Etiquetas::Opciones &o) {
        o.formato = Etiquetas::Formato::Rollo100x50;
        return true;
    });
    if (tipo == u"xlsx")
        return g.exportarExcel();
    if (tipo == u"csv")
        return g.exportarCsv();
    return Etiquetas::imprimir(&g, s("AL001"));
}

} // namespace

class TstExportar : public QObject
{
    Q_OBJECT
private slots:
    void excel();
    void csv_data();
    void csv();
    void canceladoNoDejaArchivo_data();
    void canceladoNoDejaArchivo();
    void canceladoAlComprimir();
    void falloSeInforma_data();
    void falloSeInforma();
    void reemplazaUnoAnterior();
    void excelEnCarpetaConNombre_data();
    void excelEnCarpetaConNombre();
    void discoLleno_data();
    void discoLleno();
    void libroLeidoDeNuevo_data();
    void libroLeidoDeNuevo();
    void csvSinFormulas_data();
    void csvSinFormulas();
    void etiquetas_data();
    void etiquetas();
    void etiquetasDeLaListaDeUbicaciones();
};

void TstExportar::excel()
{
    // the system's Python, where Debian's python3-openpyxl goes, before any other
    QString python;
    for (const QString &p : {s("/usr/bin/python3"), QStandardPaths::findExecutable(s("python3"))})
        if (python.isEmpty() && !p.isEmpty() && ejecutar(p, {s("-c"), s("import openpyxl; print('ok')")}) == u"ok")
            python = p;
    if (python.isEmpty())
        QSKIP("python3-openpyxl is not installed");
    EntornoPrueba env;
    QTemporaryDir dir;
    Respuestas r(dir.filePath(s("lista"))); // the extension is added
    Grilla g;
    lista(g);
    g.ordenar(3, true);  // by quantity, largest first
    g.filtrar(s("a"));   // leaves out "OTRO"
    QVERIFY(g.exportarExcel());
    QCOMPARE(r.titulos, QStringList{s("Exportar a Excel")});
    const QString ruta = dir.filePath(s("lista.xlsx"));
    QVERIFY(QFile::exists(ruta));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{s("lista.xlsx")}); // no leftovers

    const QString script = s(R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(ws.freeze_panes)
for row in ws.iter_rows():
    out = []
    for c in row:
        v = c.value
        if v is None: out.append('')
        elif isinstance(v, bool): out.append('b:%s' % v)
        elif isinstance(v, (int, float)): out.append('n:%r:%s' % (float(v), c.number_format))
        elif hasattr(v, 'isoformat'): out.append('d:%s:%s' % (v.isoformat(), c.number_format))
        else: out.append('s:%s%s' % (v, ':negrita' if c.font.b else ''))
    print('|'.join(out))
)");
    const QStringList salida = ejecutar(python, {s("-c"), script, ruta}).split(u'\n');
    const QStringList esperado{
        s("A2"),
        s("s:Codigo:negrita|s:Cantidad:negrita|s:Peso:negrita|s:Fecha:negrita|s:Lote:negrita|s:*:negrita"),
        s("s:=SUMA(A1)|n:1000.0:#,###|n:0.25:#,##0.00|d:2023-12-31T00:00:00:dd-mmm-yyyy hh:mm:ss|s:A-7|b:True"),
        s("s:RACK \"A\"|n:900.0:#,###|n:12.5:#,##0.00|d:2024-03-05T14:07:09:dd-mmm-yyyy hh:mm:ss|s:0012|b:False"),
        s("s:Ñandú, sección 2|n:25.0:#,###||s:no es fecha|s:0012|b:False"),
    };
    QCOMPARE(salida, esperado);
    QVERIFY(env.cajas().isEmpty());
}

void TstExportar::csv_data()
{
    QTest::addColumn<QString>("lista");   // sList of the regional settings
    QTest::addColumn<QString>("decimal"); // sDecimal
    QTest::addColumn<QString>("sep");
    QTest::newRow("punto y coma") << s(";") << s(".") << s(";");
    QTest::newRow("coma") << s(",") << s(".") << s(",");
    QTest::newRow("sin lista, coma decimal") << QString() << s(",") << s(";");
    QTest::newRow("sin nada") << QString() << QString() << s(",");
}

void TstExportar::csv()
{
    QFETCH(QString, lista);
    QFETCH(QString, decimal);
    QFETCH(QString, sep);
    EntornoPrueba env;
    const QString clave = s("Control Panel\\International");
    if (!lista.isNull())
        EscribirRegistro(RaizRegistro::UsuarioActual, clave, s("sList"), lista);
    if (!decimal.isNull())
        EscribirRegistro(RaizRegistro::UsuarioActual, clave, s("sDecimal"), decimal);
    QTemporaryDir dir;
    Respuestas r(dir.filePath(s("lista.CSV")));
    Grilla g;
    ::lista(g);
    g.ordenar(2, false);
    QVERIFY(g.exportarCsv());
    QString texto = s("\xEF\xBB\xBF" "Codigo;Cantidad;Peso;Fecha;Lote;*\r\n"
                      "'=SUMA(A1);1000;0.25;2023-12-31;A-7;Sí\r\n"
                      "\"Ñandú, sección 2\";25;;no es fecha;0012;No\r\n"
                      "OTRO;5;1;2024-01-01;X;No\r\n"
                      "\"RACK \"\"A\"\"\"; 900;12.5;2024-03-05 14:07:09;0012;No\r\n");
    texto.replace(u';', sep.at(0));
    if (sep == u";")
        texto.replace(s("\"Ñandú, sección 2\""), s("Ñandú, sección 2"));
    QCOMPARE(QString::fromUtf8(leer(dir.filePath(s("lista.CSV")))), texto);
    QVERIFY(leer(dir.filePath(s("lista.CSV"))).startsWith("\xEF\xBB\xBF"));
}

void TstExportar::canceladoNoDejaArchivo_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<bool>("existia"); // an older file of that name
    for (const char *tipo : {"xlsx", "csv", "pdf"}) {
        QTest::newRow(tipo) << s(tipo) << false;
        QTest::newRow(QByteArray(QByteArray(tipo) + " sobre uno anterior").constData()) << s(tipo) << true;
    }
}

void TstExportar::canceladoNoDejaArchivo()
{
    QFETCH(QString, tipo);
    QFETCH(bool, existia);
    EntornoPrueba env;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(s("salida.") + tipo);
    if (existia) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    Respuestas r(ruta);
    Grilla g;
    ubicaciones(g, 5000);
    // "Cancelar" once the task has begun
    int pasos = 0;
    Dialogos::establecerObservadorProgreso([&](const QString &, qint64 hecho, qint64 total) {
        ++pasos;
        return hecho == 0 || hecho >= total;
    });
    QVERIFY(!exportarComo(g, tipo));
    QVERIFY(pasos >= 2);
    const QStringList quedan = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(quedan, existia ? QStringList{s("salida.") + tipo} : QStringList());
    if (existia)
        QCOMPARE(leer(ruta), QByteArray("anterior"));
    QVERIFY(env.cajas().isEmpty()); // a cancel is no error
}

// "Cancelar" while the workbook is being compressed (after the last row):
// no file is left, an older one stays as it was.
void TstExportar::canceladoAlComprimir()
{
    EntornoPrueba env;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(s("salida.xlsx"));
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    Respuestas r(ruta);
    Grilla g;
    ubicaciones(g, 5000);
    QStringList fases;
    Dialogos::establecerObservadorProgreso([&](const QString &texto, qint64, qint64) {
        if (!fases.contains(texto))
            fases << texto;
        return !texto.startsWith(s("Comprimiendo"));
    });
    QVERIFY(!exportarComo(g, s("xlsx")));
    QCOMPARE(fases.size(), 2);
    QCOMPARE(fases.last(), s("Comprimiendo el libro de Excel..."));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{s("salida.xlsx")});
    QCOMPARE(leer(ruta), QByteArray("anterior"));
    QVERIFY(env.cajas().isEmpty());
}

// A failure is told in Spanish, naming the file and why; nothing is left
// behind.
void TstExportar::falloSeInforma_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("nombre");  // under a temporary folder
    QTest::addColumn<QString>("mensaje"); // after "<ruta>: "
    const QString sinCarpeta = s("no/existe/lista.");
    const QString carpeta = s("es una carpeta.");
    for (const char *tipo : {"xlsx", "csv", "pdf"})
        QTest::newRow(QByteArray(QByteArray(tipo) + ", carpeta inexistente").constData())
            << s(tipo) << sinCarpeta << s("la carpeta no existe");
    for (const char *tipo : {"xlsx", "csv", "pdf"})
        QTest::newRow(QByteArray(QByteArray(tipo) + ", el destino es una carpeta").constData())
            << s(tipo) << carpeta << s("ya hay una carpeta con ese nombre");
}

void TstExportar::falloSeInforma()
{
    QFETCH(QString, tipo);
    QFETCH(QString, nombre);
    QFETCH(QString, mensaje);
    EntornoPrueba env;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(nombre + tipo);
    const bool esCarpeta = nombre.startsWith(u"es una");
    if (esCarpeta)
        QVERIFY(QDir().mkpath(ruta));
    Respuestas r(ruta);
    Grilla g;
    lista(g);
    QVERIFY(!exportarComo(g, tipo));
    const QString inicio = tipo == u"pdf" ? s("No se pudieron generar las etiquetas en ") : s("No se pudo exportar a ");
    QCOMPARE(env.cajas().size(), 1);
    QCOMPARE(env.cajas().first().texto, inicio + ruta + s(": ") + mensaje);
    QCOMPARE(env.cajas().first().titulo, s("Error"));
    QCOMPARE(QFileInfo(ruta).isDir(), esCarpeta);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A finished export takes the place of an older file of that name in one
// step, leaving nothing else behind.
void TstExportar::reemplazaUnoAnterior()
{
    EntornoPrueba env;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(s("lista.xlsx"));
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    Respuestas r(ruta);
    Grilla g;
    lista(g);
    QVERIFY(g.exportarExcel());
    QVERIFY(leer(ruta).startsWith("PK")); // the new workbook (a zip)
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{s("lista.xlsx")});
    QVERIFY(env.cajas().isEmpty());
}

// A workbook goes under a folder and a name in any letters (the library
// gets a name it opens, beside the destination, that nothing else holds
// open; its work files go to that folder too): the file lands under its
// own name, nothing else is left there or beside the folder.
void TstExportar::excelEnCarpetaConNombre_data()
{
    QTest::addColumn<bool>("anterior");
    QTest::newRow("nuevo") << false;
    QTest::newRow("sobre uno anterior") << true;
}

void TstExportar::excelEnCarpetaConNombre()
{
    QFETCH(bool, anterior);
    EntornoPrueba env;
    QTemporaryDir raiz;
    const QString carpeta = raiz.filePath(s("Peña de España"));
    QVERIFY(QDir().mkpath(carpeta));
    const QString ruta = carpeta + s("/Ubicación ñ.xlsx");
    if (anterior) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    Respuestas r(ruta);
    Grilla g;
    ubicaciones(g, 3000);
    QVERIFY(g.exportarExcel());
    QVERIFY(env.cajas().isEmpty());
    QVERIFY(leer(ruta).startsWith("PK")); // the new workbook (a zip)
    const QDir::Filters todo = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(carpeta).entryList(todo), QStringList{s("Ubicación ñ.xlsx")});
    QCOMPARE(QDir(raiz.path()).entryList(todo), QStringList{s("Peña de España")});
}

// A full disk, for every kind of file the program writes from here: the
// lists' CSV and Excel exports, the labels' PDF and the regional settings.
// "destino": the disk of the file's folder fills up while it is written
// (the process's file-size limit): the user is told why in Spanish, an
// older file of that name is kept whole and nothing else is left in the
// folder. "temporal": the system's temporary folder can take no file (its
// path made of a file): nothing is written there, so the file is written
// whole as usual.
void TstExportar::discoLleno_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("filas");
    QTest::addColumn<int>("limite");
    QTest::addColumn<bool>("temporal");
    QTest::addColumn<QString>("motivo"); // when the destination is full
    const QString lleno = s("no se pudo escribir el archivo (¿disco lleno?)");
    // The library's work files fill the disk first: it closes the workbook
    // without an error, and reading it back finds it broken.
    const QString danado = s("el libro escrito quedó incompleto o dañado (¿disco lleno?)");
    const struct
    {
        const char *nombre, *tipo;
        int filas, limite;
        const QString &motivo;
    } tipos[] = {
        {"csv de una fila", "csv", 1, 1, lleno},
        {"csv grande", "csv", 20000, 200 * 1024, lleno},
        {"xlsx", "xlsx", 300, 4096, lleno},
        {"xlsx grande", "xlsx", 20000, 64 * 1024, danado},
        {"pdf", "pdf", 40, 12 * 1024, lleno},
        {"configuracion regional", "reg", 0, 256, lleno},
    };
    for (const auto &t : tipos) {
        QTest::addRow("%s, destino lleno", t.nombre) << s(t.tipo) << t.filas << t.limite << false << t.motivo;
        QTest::addRow("%s, carpeta temporal llena", t.nombre) << s(t.tipo) << t.filas << t.limite << true << QString();
    }
}

void TstExportar::discoLleno()
{
    QFETCH(QString, tipo);
    QFETCH(int, filas);
    QFETCH(int, limite);
    QFETCH(bool, temporal);
    QFETCH(QString, motivo);
    EntornoPrueba env;
#ifdef Q_OS_WIN
    if (tipo == u"reg")
        QSKIP("the regional values are kept in Windows' registry there, not in a file of ours");
#endif
    QTemporaryDir dir;
    const QString ruta = dir.filePath(s("previo.") + tipo);
    if (tipo == u"reg")
        qputenv("TARVIXWMS_REGISTRY_FILE", QFile::encodeName(ruta));
    QByteArray anterior(512 * 1024, 'p');
    if (tipo == u"reg") {
        anterior = "[HKEY_CURRENT_USER\\Control Panel\\International]\n";
        for (int i = 0; i < 100; ++i)
            anterior += QStringLiteral("\"Valor%1\"=\"texto del valor %1\"\n").arg(i).toLatin1();
    }
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(anterior);
    }
    QTemporaryDir otra;
    const QString sinTemporal = otra.filePath(s("un archivo")) + s("/temporal");
    QVERIFY(QFile(otra.filePath(s("un archivo"))).open(QIODevice::WriteOnly));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const auto devolver = qScopeGuard([&] {
        if (tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
    });
    if (temporal) {
        qputenv("TMPDIR", QFile::encodeName(sinTemporal));
        QVERIFY(!QFile(sinTemporal + s("/prueba")).open(QIODevice::WriteOnly)); // no file can be made there
    }
    Respuestas r(ruta);
    Grilla g;
    ubicaciones(g, filas);
    bool hecho = true;
    QString dicho;
    {
        std::optional<LimiteArchivo> limite_;
        if (!temporal) {
            limite_.emplace(static_cast<quint64>(limite));
            LIMITE_PUESTO(*limite_);
        }
        hecho = tipo == u"reg" ? EscribirRegistro(RaizRegistro::UsuarioActual, s("Control Panel\\International"),
                                                  s("sDate"), s("-"), &dicho)
                               : exportarComo(g, tipo);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(ruta).fileName()});
    if (temporal) {
        QVERIFY2(hecho, qPrintable(env.cajas().isEmpty() ? dicho : env.cajas().first().texto));
        QVERIFY(env.cajas().isEmpty());
        const QByteArray escrito = leer(ruta);
        QVERIFY(escrito != anterior);
        if (tipo == u"xlsx")
            QCOMPARE(LibroXlsx::comprobar(ruta, {filas + 1}), QString());
        else if (tipo == u"csv")
            QCOMPARE(escrito.count("\r\n"), filas + 1);
        else if (tipo == u"pdf")
            QVERIFY(escrito.startsWith("%PDF-") && escrito.trimmed().endsWith("%%EOF"));
        else
            QVERIFY(escrito.contains("\"sDate\"=\"-\""));
        return;
    }
    QVERIFY(!hecho);
    if (tipo == u"reg") {
        QCOMPARE(dicho, motivo);
    } else {
        const QString inicio = tipo == u"pdf" ? s("No se pudieron generar las etiquetas en ") : s("No se pudo exportar a ");
        QCOMPARE(env.cajas().size(), 1);
        QCOMPARE(env.cajas().first().texto, inicio + ruta + s(": ") + motivo);
        capturarCaja(env.cajas().first(), s("disco_lleno_") + tipo);
    }
    QVERIFY(leer(ruta) == anterior);
}

// The workbook is read back before it replaces an older one: whole, it
// passes; a part left empty or cut short (what a library that could not
// write its work files closes without an error), a changed byte, a file
// cut short or a sheet with rows missing is told as a damaged workbook.
void TstExportar::libroLeidoDeNuevo_data()
{
    QTest::addColumn<QString>("dano");
    QTest::addColumn<int>("filasEsperadas"); // besides the header
    QTest::addColumn<bool>("entero");
    QTest::newRow("entero") << QString() << 3000 << true;
    QTest::newRow("faltan filas") << QString() << 3001 << false;
    QTest::newRow("partes vacias") << s("vacias") << 3000 << false;
    QTest::newRow("hoja cortada") << s("hoja cortada") << 3000 << false;
    QTest::newRow("un byte cambiado") << s("byte") << 3000 << false;
    QTest::newRow("archivo cortado") << s("cortado") << 3000 << false;
    QTest::newRow("archivo vacio") << s("vacio") << 3000 << false;
}

void TstExportar::libroLeidoDeNuevo()
{
    QFETCH(QString, dano);
    QFETCH(int, filasEsperadas);
    QFETCH(bool, entero);
    EntornoPrueba env;
    QTemporaryDir dir;
    const QString ruta = dir.filePath(s("libro.xlsx"));
    Respuestas r(ruta);
    Grilla g;
    ubicaciones(g, 3000);
    QVERIFY(g.exportarExcel());
    QByteArray libro = leer(ruta);
    if (dano == u"vacias" || dano == u"hoja cortada") {
        if (!hay("python3"))
            QSKIP("python3 is needed to write the damaged workbook");
        // Every part (or the sheet's second half) gone, in a zip that is
        // itself well formed.
        const QString programa = s("import sys, zipfile\n"
                                   "de = zipfile.ZipFile(sys.argv[1])\n"
                                   "a = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
                                   "for i in de.infolist():\n"
                                   "    d = de.read(i.filename)\n"
                                   "    if sys.argv[3] == 'vacias': d = b''\n"
                                   "    elif i.filename == 'xl/worksheets/sheet1.xml': d = d[:len(d) // 2]\n"
                                   "    a.writestr(i.filename, d)\n"
                                   "a.close()\n");
        const QString danado = dir.filePath(s("danado.xlsx"));
        QProcess p;
        p.start(s("python3"), {s("-c"), programa, ruta, danado, dano});
        QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
        libro = leer(danado);
        QVERIFY(!libro.isEmpty());
    } else if (dano == u"byte") {
        libro[libro.size() / 3] = char(libro[libro.size() / 3] ^ 0x5A);
    } else if (dano == u"cortado") {
        libro.truncate(libro.size() - 200);
    } else if (dano == u"vacio") {
        libro.clear();
    }
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(libro);
    }
    const QString motivo = LibroXlsx::comprobar(ruta, {filasEsperadas + 1});
    QCOMPARE(motivo, entero ? QString() : s("el libro escrito quedó incompleto o dañado (¿disco lleno?)"));
}

// A cell a spreadsheet would read as a formula goes out as text, whatever
// its first character (blanks and line breaks included).
void TstExportar::csvSinFormulas_data()
{
    QTest::addColumn<QString>("celda");
    QTest::addColumn<QString>("escrita");
    QTest::newRow("igual") << s("=1+1") << s("'=1+1");
    QTest::newRow("mas") << s("+1+1") << s("'+1+1");
    QTest::newRow("menos") << s("-A1") << s("'-A1");
    QTest::newRow("arroba") << s("@SUMA(A1)") << s("'@SUMA(A1)");
    QTest::newRow("tabulador") << s("\t=1+1") << s("'\t=1+1");
    QTest::newRow("retorno") << s("\r=1+1") << s("\"'\r=1+1\"");
    QTest::newRow("texto comun") << s("RACK A") << s("RACK A");
    QTest::newRow("numero negativo") << s("-5") << s("-5");
}

void TstExportar::csvSinFormulas()
{
    QFETCH(QString, celda);
    QFETCH(QString, escrita);
    EntornoPrueba env;
    EscribirRegistro(RaizRegistro::UsuarioActual, s("Control Panel\\International"), s("sList"), s(";"));
    QTemporaryDir dir;
    const QString ruta = dir.filePath(s("celdas.csv"));
    Respuestas r(ruta);
    Grilla g;
    g.definirColumnas({{s("Codigo"), s("Codigo")}, {s("Lote"), s("Lote")}});
    Resultado datos({s("Codigo"), s("Lote")});
    datos.agregarFila({QVariant(s("X")), QVariant(celda)});
    g.llenar(datos, {s("Codigo"), s("Lote")});
    QVERIFY(g.exportarCsv());
    const QStringList lineas = QString::fromUtf8(leer(ruta)).split(s("\r\n"));
    QVERIFY(lineas.size() >= 2);
    QCOMPARE(lineas.at(1), s("X;") + escrita);
}

void TstExportar::etiquetas_data()
{
    QTest::addColumn<int>("formato");
    QTest::addColumn<bool>("seleccion");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<QString>("primera"); // number of the first label
    using F = Etiquetas::Formato;
    // 50 locations sorted by number, largest first
    QTest::newRow("A4 3 x 8") << int(F::A4_3x8) << false << 3 << s("100050");
    QTest::newRow("carta 2 x 5") << int(F::Carta_2x5) << false << 5 << s("100050");
    QTest::newRow("100 x 50 mm") << int(F::Rollo100x50) << false << 50 << s("100050");
    QTest::newRow("100 x 50 mm, seleccionadas") << int(F::Rollo100x50) << true << 3 << s("100046");
}

void TstExportar::etiquetas()
{
    QFETCH(int, formato);
    QFETCH(bool, seleccion);
    QFETCH(int, paginas);
    QFETCH(QString, primera);
    if (!hay("pdfinfo") || !hay("pdftoppm") || !hay("zbarimg") || !hay("pdftotext"))
        QSKIP("poppler-utils and zbar-tools are not installed");
    EntornoPrueba env;
    QTemporaryDir dir;
    Respuestas r(dir.filePath(s("etiquetas")));
    Grilla g;
    ubicaciones(g, 50);
    g.ordenar(1, true);
    if (seleccion) { // rows 5, 7 and 9 as shown
        g.setRow(5);
        for (int f : {7, 9})
            g.selectionModel()->select(g.model()->index(f - 1, 1),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    Etiquetas::Opciones pedidas;
    Etiquetas::establecerSelectorOpciones([&](Etiquetas::Opciones &o) {
        pedidas = o; // what the dialog would offer first
        o.formato = static_cast<Etiquetas::Formato>(formato);
        return true;
    });
    QVERIFY(Etiquetas::imprimir(&g, Etiquetas::codigoDeTitulo(s("Ubicaciones - [AL001] [CENTRAL]"))));
    QCOMPARE(pedidas.soloSeleccionadas, seleccion);
    const QString pdf = dir.filePath(s("etiquetas.pdf"));
    QVERIFY(ejecutar(s("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(paginas))));

    // the first page: its numbers in text, the detail line, and barcodes that read back
    const QString texto = ejecutar(s("pdftotext"), {s("-f"), s("1"), s("-l"), s("1"), pdf, s("-")});
    QVERIFY2(texto.contains(primera), qPrintable(texto));
    const int fila = seleccion ? 5 : 1;
    const QString detalle = s("AL001 / ") + g.textMatrix(fila, 2) + s(" / ") + g.textMatrix(fila, 3) + u'-'
                            + g.textMatrix(fila, 4) + u'-' + g.textMatrix(fila, 5);
    QVERIFY2(texto.contains(detalle), qPrintable(detalle + u'\n' + texto));
    const QString imagen = dir.filePath(s("pagina"));
    ejecutar(s("pdftoppm"), {s("-r"), s("300"), s("-f"), s("1"), s("-l"), s("1"), s("-png"), s("-singlefile"), pdf, imagen});
    const QStringList leidos = ejecutar(s("zbarimg"), {s("--raw"), s("-q"), imagen + s(".png")}).split(u'\n');
    QVERIFY2(leidos.contains(primera), qPrintable(leidos.join(u',')));
    // every barcode of the page reads as one of the labels printed
    const int enPagina = std::min(Etiquetas::porPagina(static_cast<Etiquetas::Formato>(formato)), seleccion ? 3 : 50);
    QCOMPARE(leidos.size(), enPagina);
    QVERIFY(env.cajas().isEmpty());
}

void TstExportar::etiquetasDeLaListaDeUbicaciones()
{
    if (!hay("pdftotext"))
        QSKIP("poppler-utils is not installed");
    EntornoPrueba env;
    const QString almacen = env.valorSql(s("SELECT r.IdAlmacen FROM Ubicaciones u JOIN Racks r ON r.IdRack = u.IdRack"
                                           " GROUP BY r.IdAlmacen ORDER BY count(*) DESC LIMIT 1"));
    QVERIFY(!almacen.isEmpty());
    QTemporaryDir dir;
    Respuestas r(dir.filePath(s("ubicaciones.pdf")));
    Etiquetas::establecerSelectorOpciones([](Etiquetas::Opciones &o) {
        o.formato = Etiquetas::Formato::Rollo100x50;
        return true;
    });
    auto *u = Unica<frmCat_AlmacenesUbicacionesCon>();
    u->Tag = almacen;
    u->setWindowTitle(s("Ubicaciones - [AL900] [PRUEBA]"));
    u->mostrar();
    Grilla *g = control<Grilla>(u, "vsData");
    QVERIFY(g->rows() > 2);
    const int todas = g->rows() - 1;
    g->filtrar(g->textMatrix(2, 1)); // that location (and any whose number holds it)
    QVERIFY(g->rows() - 1 < todas);
    env.limpiarSentencias();
    QAction *imprimir = nullptr;
    for (QAction *a : g->menuContextual()->actions())
        if (a->text() == u"Imprimir etiquetas...")
            imprimir = a;
    QVERIFY(imprimir);
    imprimir->trigger();
    QCOMPARE(r.titulos, QStringList{s("Imprimir etiquetas")});
    const QString texto = ejecutar(s("pdftotext"), {dir.filePath(s("ubicaciones.pdf")), s("-")});
    QVERIFY2(texto.contains(s("AL900 / ") + g->textMatrix(1, 2) + s(" / ")), qPrintable(texto));
    QVERIFY(ejecutar(s("pdfinfo"), {dir.filePath(s("ubicaciones.pdf"))}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(g->rows() - 1))));
    QVERIFY(env.sentencias().isEmpty()); // printed from what the list shows
    QVERIFY(env.cajas().isEmpty());
}

PRUEBA_MAIN(TstExportar)
#include "tst_exportar.moc"
