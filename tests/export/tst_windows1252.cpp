/*
 * Tests for the Windows-1252 encoder: every BMP code unit is checked against a table parsed from
 * the committed data file, table-driven cases cover the characters that appear in cue text along
 * with surrogates and controls, and the line joiner is checked for its CR LF endings.
 */
#include "export/windows1252.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <map>

using tarvello::EncodeWindows1252;

class TestWindows1252 : public QObject
{
    Q_OBJECT

private slots:
    void everyMappingOfTheDataFile();
    void charactersThatMatter_data();
    void charactersThatMatter();
    void linesEndInCrLf();
};

// Reads the WCTABLE section of the committed data file independently of the generated table, then checks
// every BMP code unit: mapped ones give their byte, all others "?".
void TestWindows1252::everyMappingOfTheDataFile()
{
    QFile file(QStringLiteral(TARVELLO_SOURCE_DIR "/export/data/bestfit1252.txt"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.errorString()));
    // Only lines between one starting with WCTABLE and one starting with ENDCODEPAGE count; each
    // must begin with a four-digit and a two-digit hex value, and trailing text is ignored. A
    // repeated code unit keeps the later byte.
    std::map<char16_t, char> expected;
    bool inTable = false;
    const QRegularExpression entry(QStringLiteral("^0x([0-9a-fA-F]{4})\\s+0x([0-9a-fA-F]{2})"));
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("WCTABLE")))
            inTable = true;
        else if (line.startsWith(QLatin1String("ENDCODEPAGE")))
            inTable = false;
        else if (const auto m = entry.match(line); inTable && m.hasMatch())
            expected[char16_t(m.captured(1).toUShort(nullptr, 16))] =
                char(m.captured(2).toUShort(nullptr, 16));
    }
    // The fixed count catches a parser that stops matching the section markers or entries, which
    // would otherwise expect "?" almost everywhere.
    QCOMPARE(expected.size(), size_t(698));

    // The counter is char32_t because a char16_t would wrap from 0xFFFF to 0 and the loop would
    // never end.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const char16_t code = char16_t(u);
        if (code >= 0xD800 && code <= 0xDFFF)
            continue; // surrogates are covered below
        const auto it = expected.find(code);
        const char want = it == expected.end() ? '?' : it->second;
        const QByteArray got = EncodeWindows1252(QStringView(&code, 1));
        // The first mismatch stops the test, naming the code unit in four hex digits with the
        // bytes received and expected.
        if (got != QByteArray(1, want))
            QFAIL(qPrintable(QStringLiteral("U+%1 gave %2, expected %3")
                                 .arg(uint(code), 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(got.toHex()), QString::number(uchar(want), 16))));
    }
}

void TestWindows1252::charactersThatMatter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii unchanged") << QStringLiteral("TC in, \"x\"") << QByteArray("TC in, \"x\"");
    QTest::newRow("umlauts and sharp s") << QStringLiteral("\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF")
                                         << QByteArray("\xC4\xD6\xDC\xE4\xF6\xFC\xDF");
    QTest::newRow("Laenge is E4") << QStringLiteral("L\u00E4nge") << QByteArray("L\xE4nge");
    QTest::newRow("euro sign") << QStringLiteral("\u20AC") << QByteArray("\x80");
    // The literal is split so that the hex escapes do not swallow the following letters A and B.
    QTest::newRow("typographic quotes") << QStringLiteral("\u201EA\u201C \u2018B\u2019")
                                        << QByteArray("\x84"
                                                      "A\x93 \x91"
                                                      "B\x92");
    QTest::newRow("dashes and ellipsis")
        << QStringLiteral("\u2013\u2014\u2026") << QByteArray("\x96\x97\x85");
    QTest::newRow("no-break space") << QStringLiteral("\u00A0") << QByteArray("\xA0");
    QTest::newRow("fullwidth letter best fit") << QStringLiteral("\uFF21\uFF42") << QByteArray("Ab");
    QTest::newRow("accented beyond latin-1 best fit") << QStringLiteral("\u0100\u0107") << QByteArray("Ac");
    QTest::newRow("arrow has no fit") << QStringLiteral("a\u2192b") << QByteArray("a?b");
    QTest::newRow("CJK has no fit") << QStringLiteral("\u97F3\u697D") << QByteArray("??");
    // A surrogate pair counts as one character and gives one "?", not one per code unit.
    QTest::newRow("emoji is one question mark") << QStringLiteral("x\U0001F3B5y") << QByteArray("x?y");
    QTest::newRow("two emoji two question marks")
        << QStringLiteral("\U0001F3B5\U0001F3B6") << QByteArray("??");
    // A lone surrogate gives one "?" without swallowing the character after it.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83C)) + u'a' << QByteArray("?a");
    QTest::newRow("lone low surrogate") << QString(QChar(0xDFB5)) << QByteArray("?");
    // The explicit length 5 keeps the embedded NUL, at which a plain C-string constructor would
    // stop.
    QTest::newRow("NUL and controls kept") << QString::fromUtf8("a\0\t\r\n", 5) << QByteArray("a\0\t\r\n", 5);
}

void TestWindows1252::charactersThatMatter()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeWindows1252(text), bytes);
}

void TestWindows1252::linesEndInCrLf()
{
    // Each string becomes its encoded bytes plus CR LF, so an empty list gives no bytes while one
    // empty string gives a bare CR LF.
    QCOMPARE(tarvello::Windows1252Lines({}), QByteArray());
    QCOMPARE(tarvello::Windows1252Lines({QString()}), QByteArray("\r\n"));
    QCOMPARE(tarvello::Windows1252Lines({QStringLiteral("\u00E4"), QStringLiteral("b")}),
             QByteArray("\xE4\r\nb\r\n"));
}

QTEST_APPLESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
