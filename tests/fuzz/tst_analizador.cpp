// The statement reader never crashes and never misreads: hostile inputs,
// generated statements that must read back exactly, and a few thousand
// mutations of real statements (fixed seed, so every run is the same).

#include "Reescritura.h"

#include "data/ErrorBd.h"
#include "data/Sql.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Embebida;

namespace {

// Reads t; the error number when refused (0 when read). Only the reader's
// own numbers may come out, and what is read must read back the same.
long leer(const QString &t, Sentencia *s = nullptr)
{
    // Refusal comes back as the ErrorBd number, and any other exception is not caught here.
    try {
        Sentencia r = analizar(t);
        const Sentencia otra = analizar(reescribir(r));
        // -1 is not a reader number, so a round-trip mismatch fails every test that expects 0, 102
        // or 105.
        if (!mismaSentencia(r, otra))
            return -1;
        if (s)
            *s = std::move(r);
        return 0;
    } catch (const ErrorBd &e) {
        return e.numero();
    }
}

// Real statements used as seeds for mutadas. They cover padded and unpadded '=', a call without
// Exec, a negative decimal, an N prefix, a doubled quote and NULL.
const QStringList Reales = {
    QStringLiteral("Exec orvGetUsuarios @Opcion='03', @IdUsuario='admin', @Contrasena='admin123', @Modulo='Ventas'"),
    QStringLiteral("SELECT * FROM SYSDATA"),
    QStringLiteral("SELECT VJVER FROM SYSDATA"),
    QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='admin'"),
    QStringLiteral("Exec orvGetVersion @IdModulo='VJ', @Version='1.0.0.001'"),
    QStringLiteral("Exec orvGetMenu @Opcion = 'B', @IdPadre = 'WM', @IdUsuario='admin', @IdModulo = 'VJ'"),
    QStringLiteral("Exec orvSetMenu @Opcion='A', @IdUsuario='admin', @IdTabla=12"),
    QStringLiteral("orvGetWmsAlmacenes @Opcion='03', @IdAlmacen=-2.5"),
    QStringLiteral("Exec orvPermisos @USUARIO='a''b', @IDMENU=N'WC01', @Especial=NULL"),
};

QString textoAlAzar(QRandomGenerator &g, int maximo)
{
    // Pieces likely to trip the reader: quote, at sign, separators, blanks, NUL, non-ASCII
    // letters, and the two halves of a surrogate pair that may come out alone or in the wrong
    // order.
    static const char16_t piezas[] = {u'\'', u'@', u'=', u',', u';', u' ', u'\t', u'\n', u'N', u'n', u'-', u'.',
                                      u'0', u'9', u'a', u'Z', u'_', u'(', u')', u'*', u'\0', u'ñ', u'☃', 0xD834, 0xDD1E};
    QString r;
    // Length runs from 0 to maximo inclusive, so an empty text is possible.
    const int n = int(g.bounded(maximo + 1));
    for (int i = 0; i < n; ++i) {
        // One unit in four is any UTF-16 code unit, lone surrogates included.
        if (g.bounded(4) == 0)
            r += QChar(char16_t(g.bounded(0x10000)));
        else
            r += QChar(piezas[g.bounded(int(std::size(piezas)))]);
    }
    return r;
}

// Names that start with a letter or underscore, never a digit, and are 1 to 12 characters long,
// e.g. "X" or "_a9Zb".
QString nombreAlAzar(QRandomGenerator &g)
{
    static const QString letras = QStringLiteral("abcXYZ_");
    static const QString resto = QStringLiteral("abcXYZ_019");
    QString r(letras.at(g.bounded(letras.size())));
    const int n = int(g.bounded(12));
    for (int i = 0; i < n; ++i)
        r += resto.at(g.bounded(resto.size()));
    return r;
}

QString blancos(QRandomGenerator &g)
{
    // The empty entry allows no blank at all, and "\r\n " tests a line break inside the statement.
    static const QString b[] = {QString(), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\t"),
                                QStringLiteral("\r\n ")};
    return b[g.bounded(int(std::size(b)))];
}

} // namespace

class TstAnalizador : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a text and the number leer must return: 0 for read, 102 or 105 for refused.
    // Rows cover empty and lone-token input, unclosed quotes, malformed numbers, NUL and
    // surrogates, and inputs long enough to catch quadratic or recursive reading.
    void hostiles_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<long>("numero");
        const auto n = [](const char *nombre, const QString &t, long numero) { QTest::newRow(nombre) << t << numero; };
        n("vacio", QString(), 102);
        n("nul", QString(QChar(0)), 102);
        // A bare N reads as a call to a procedure named N with no parameters.
        n("solo N", QStringLiteral("N"), 0);
        n("N comilla", QStringLiteral("N'"), 102);
        n("comilla", QStringLiteral("'"), 102);
        n("Exec y comilla", QStringLiteral("Exec '"), 102);
        n("valor sin cerrar", QStringLiteral("p @a='"), 105);
        // 5000 doubled quotes keep the value open to the end, so the reader must scan the whole
        // text and then refuse with 105.
        n("valor sin cerrar largo", QStringLiteral("p @a='") + QStringLiteral("x'' ").repeated(5000), 105);
        n("N sin cerrar", QStringLiteral("p @a=N'abc"), 105);
        n("arroba sola", QStringLiteral("p @"), 102);
        n("igual solo", QStringLiteral("p @a="), 102);
        n("signo solo", QStringLiteral("p @a=-"), 102);
        n("punto solo", QStringLiteral("p @a=."), 102);
        // A number may end or start with its decimal point, but exponents, hex, doubled signs and
        // a lone sign or point are refused.
        n("punto final", QStringLiteral("p @a=5."), 0);
        n("punto inicial", QStringLiteral("p @a=.5"), 0);
        n("exponente", QStringLiteral("p @a=1e5"), 102);
        n("hexadecimal", QStringLiteral("p @a=0x1F"), 102);
        n("dos signos", QStringLiteral("p @a=--1"), 102);
        n("NULLx", QStringLiteral("p @a=NULLx"), 102);
        // A lone surrogate inside quotes is kept as text, while the same kind of unit outside
        // quotes is refused.
        n("sustituto suelto", QStringLiteral("p @a='") + QChar(char16_t(0xD800)) + QLatin1Char('\''), 0);
        n("sustituto fuera", QString(QChar(char16_t(0xDC00))), 102);
        n("nul dentro del valor", QStringLiteral("p @a='x") + QChar(0) + QStringLiteral("y'"), 0);
        // NUL between the procedure and its first parameter separates them as a blank would.
        n("nul como blanco", QStringLiteral("p") + QChar(0) + QStringLiteral("@a=1"), 0);
        n("cien mil arrobas", QStringLiteral("@").repeated(100000), 102);
        n("cien mil comillas", QStringLiteral("'").repeated(100000), 102);
        // 10001 parameters must read and round-trip without failing.
        n("diez mil parametros", QStringLiteral("p ") + QStringLiteral("@a=1, ").repeated(10000) + QStringLiteral("@b=2"), 0);
        n("nombre enorme", QStringLiteral("p").repeated(200000), 0);
        n("muchos puntos y coma", QStringLiteral("p;;"), 102);
        n("select sin fin", QStringLiteral("SELECT"), 102);
        n("select estrella sola", QStringLiteral("SELECT *"), 102);
        n("update a medias", QStringLiteral("Update Usuarios Set LastLogin=GetDate("), 102);
        n("update sin valor", QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario="), 102);
        n("update sin cerrar", QStringLiteral("Update Usuarios Set LastLogin=GetDate() Where IdUsuario='x"), 105);
        n("unicode en nombre", QStringLiteral("orvGetMenú @Opcion='A'"), 102);
        n("emoji", QStringLiteral("😀😀😀"), 102);
    }
    void hostiles()
    {
        QFETCH(QString, texto);
        QFETCH(long, numero);
        QCOMPARE(leer(texto), numero);
    }

    // Error texts name what stands where reading stopped, cut to 60 characters.
    void mensajes_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("token") << QStringLiteral("Exec p @a=1 @b=2") << QStringLiteral("Sintaxis incorrecta cerca de '@'.");
        QTest::newRow("al final") << QStringLiteral("Exec p @a=") << QStringLiteral("Sintaxis incorrecta cerca de '='.");
        QTest::newRow("comilla") << QStringLiteral("p @a='") + QStringLiteral("x").repeated(100)
                                 << QStringLiteral("Falta la comilla de cierre después de la cadena de caracteres '%1'.")
                                        .arg(QStringLiteral("x").repeated(60));
    }
    void mensajes()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        try {
            analizar(texto);
            QFAIL("read");
        } catch (const ErrorBd &e) {
            QCOMPARE(e.descripcion(), mensaje);
        }
    }

    // Calls built the way the program builds them read back exactly.
    void generadas()
    {
        // Fixed seed, so every run builds the same 3000 statements.
        QRandomGenerator g(20240506);
        for (int vuelta = 0; vuelta < 3000; ++vuelta) {
            Sentencia esperada;
            esperada.procedimiento = nombreAlAzar(g);
            // Optional leading blanks and an optional Exec with its own blanks. The procedure
            // itself is never padded on the left after Exec's space.
            QString t = blancos(g) + (g.bounded(2) ? QStringLiteral("Exec ") + blancos(g) : QString()) + esperada.procedimiento;
            const int n = int(g.bounded(6));
            for (int i = 0; i < n; ++i) {
                ParametroEscrito p;
                p.nombre = nombreAlAzar(g);
                // The first parameter follows a space and later ones follow a comma, with random
                // blanks around '@', the name and '='.
                t += (i == 0 ? QStringLiteral(" ") : QStringLiteral(",")) + blancos(g) + QLatin1Char('@') + p.nombre
                     + blancos(g) + QLatin1Char('=') + blancos(g);
                switch (g.bounded(3)) {
                case 0:
                    p.valor = Valor::deTexto(textoAlAzar(g, 30));
                    // The expected value keeps the raw text, while the statement gets the literal
                    // from the program's Sql helper, optionally with an N prefix that must not
                    // change the value.
                    t += (g.bounded(2) ? QStringLiteral("N") : QString()) + Sql::texto(p.valor.texto);
                    break;
                case 1:
                    // Shifting a random signed 64-bit value right by 0 to 59 bits gives numbers
                    // from about 19 digits down to a shift of 59, which leaves -16 to 15. Half of
                    // them get ".25".
                    p.valor = Valor::deNumero(QString::number(qint64(g.generate64()) >> g.bounded(60))
                                              + (g.bounded(2) ? QStringLiteral(".25") : QString()));
                    t += Sql::numero(p.valor.texto);
                    break;
                default:
                    p.valor = Valor::nulo();
                    // NULL is accepted in either case.
                    t += g.bounded(2) ? QStringLiteral("NULL") : QStringLiteral("null");
                }
                t += blancos(g);
                esperada.parametros.push_back(p);
            }
            Sentencia leida;
            const long numero = leer(t, &leida);
            // The message shows leer's number and at most 200 characters of the text.
            QVERIFY2(numero == 0, qPrintable(QStringLiteral("%1: %2").arg(numero).arg(t.left(200))));
            QVERIFY2(mismaSentencia(leida, esperada), qPrintable(t.left(200)));
        }
    }

    // Real statements cut, spliced and sprinkled: read or refused, never
    // anything else.
    void mutadas()
    {
        // Fixed seed, so every run makes the same 5000 mutations.
        QRandomGenerator g(7);
        for (int vuelta = 0; vuelta < 5000; ++vuelta) {
            QString t = Reales.at(g.bounded(Reales.size()));
            // 1 to 4 changes per statement.
            const int cambios = 1 + int(g.bounded(4));
            for (int c = 0; c < cambios; ++c) {
                // pos may equal the size, so an insertion can land at the very end.
                const int pos = int(g.bounded(t.size() + 1));
                switch (g.bounded(4)) {
                case 0:
                    // Removes 0 to 4 characters, and a count past the end stops at the end.
                    t.remove(pos, int(g.bounded(5)));
                    break;
                case 1:
                    t.insert(pos, textoAlAzar(g, 4));
                    break;
                case 2:
                    // Splices up to 19 characters taken from up to 39 characters into another real
                    // statement. An offset past that statement's end inserts nothing.
                    t.insert(pos, Reales.at(g.bounded(Reales.size())).mid(int(g.bounded(40)), int(g.bounded(20))));
                    break;
                default: {
                    // textoAlAzar may return an empty text, and then a quote is written instead.
                    const QString uno = textoAlAzar(g, 1);
                    // At pos equal to the size there is no character to overwrite, so this change
                    // does nothing.
                    if (pos < t.size())
                        t[pos] = uno.isEmpty() ? QChar(u'\'') : uno.at(0);
                }
                }
            }
            const long numero = leer(t);
            // -1, a mismatch on reading back, fails here as well.
            QVERIFY2(numero == 0 || numero == 102 || numero == 105,
                     qPrintable(QStringLiteral("%1: %2").arg(numero).arg(t)));
        }
    }
};

QTEST_MAIN(TstAnalizador)
#include "tst_analizador.moc"
