/*
 * Pins down how CommaText joins fields into one comma-separated line. The rows cover which
 * characters cause a field to be enclosed in double quotes, how inner quotes are doubled, and how
 * empty fields are written. Each row is one call together with the exact line expected from it.
 */
#include "export/commatext.h"

#include <QTest>

class TestCommaText : public QObject
{
    Q_OBJECT

private slots:
    void quoting_data();
    void quoting();
};

void TestCommaText::quoting_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("line");

    const QString tc = QStringLiteral("01:00:05:00");
    // Digits and colons alone never cause quoting.
    QTest::newRow("timecodes never enclosed")
        << QStringList{tc, QStringLiteral("00:30")} << tc + QStringLiteral(",00:30");
    QTest::newRow("blank encloses") << QStringList{QStringLiteral("A B")} << QStringLiteral("\"A B\"");
    // Leading blanks are kept inside the quotes, so a title's indentation survives.
    QTest::newRow("leading blanks of a title")
        << QStringList{QStringLiteral("         X.MP3")} << QStringLiteral("\"         X.MP3\"");
    QTest::newRow("comma encloses") << QStringList{QStringLiteral("a,b")} << QStringLiteral("\"a,b\"");
    // The field is enclosed and each inner quote is doubled, so a lone quote becomes four quote
    // characters.
    QTest::newRow("quote encloses and doubles")
        << QStringList{QStringLiteral("say \"hi\"")} << QStringLiteral("\"say \"\"hi\"\"\"");
    QTest::newRow("lone quote") << QStringList{QStringLiteral("\"")} << QStringLiteral("\"\"\"\"");
    QTest::newRow("tab encloses") << QStringList{QStringLiteral("a\tb")} << QStringLiteral("\"a\tb\"");
    QTest::newRow("U+0001 encloses") << QStringList{QStringLiteral("a\u0001")}
                                     << QStringLiteral("\"a\u0001\"");
    // The rows around here show the cut-off: U+0001, tab and blank are enclosed, while U+0021 and
    // the other printable ASCII punctuation tried here are not.
    QTest::newRow("U+0021 does not") << QStringList{QStringLiteral("a!b")} << QStringLiteral("a!b");
    QTest::newRow("semicolon and apostrophe do not")
        << QStringList{QStringLiteral("a;b'c")} << QStringLiteral("a;b'c");
    // Characters above ASCII, at and beyond U+00FF, are written as they are, without quotes.
    QTest::newRow("umlaut does not") << QStringList{QStringLiteral("\u00C4RGER")}
                                     << QStringLiteral("\u00C4RGER");
    QTest::newRow("no-break space does not")
        << QStringList{QStringLiteral("a\u00A0b")} << QStringLiteral("a\u00A0b");
    QTest::newRow("above U+00FF does not")
        << QStringList{QStringLiteral("\u2003\u201C")} << QStringLiteral("\u2003\u201C");
    // Empty fields stay empty and unquoted but still take their comma.
    QTest::newRow("empty middle field")
        << QStringList{tc, QString(), QStringLiteral("x")} << tc + QStringLiteral(",,x");
    QTest::newRow("empty last field") << QStringList{tc, QString()} << tc + u',';
    // A single empty field and no fields at all both give an empty line, so the output cannot tell
    // them apart.
    QTest::newRow("only an empty field") << QStringList{QString()} << QString();
    QTest::newRow("no fields") << QStringList{} << QString();
    // A whole cue row, where only the title needs quoting because of its blanks, comma and quotes.
    QTest::newRow("four fields of a row")
        << QStringList{tc, QStringLiteral("01:00:35:12"), QStringLiteral("00:30"),
                       QStringLiteral("  A, \"B\"")}
        << QStringLiteral("01:00:05:00,01:00:35:12,00:30,\"  A, \"\"B\"\"\"");
}

void TestCommaText::quoting()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, line);
    QCOMPARE(tarvello::CommaText(fields), line);
}

QTEST_APPLESS_MAIN(TestCommaText)
#include "tst_commatext.moc"
