// Clip names whose characters Windows-1252 writes as ASCII delimiters: the comma text quotes them and
// the HTML page escapes them like the ASCII characters they become in the file.

#include "export/htmlexport.h"
#include "export/textexport.h"

#include <QBuffer>
#include <QTest>

using tarvello::CueRow;

// Each row names a title whose characters Windows-1252 writes as ASCII delimiters and gives the
// bytes expected in both exports, so quoting and escaping must follow the written bytes, not the
// original characters.
class TestExportEscaping : public QObject
{
    Q_OBJECT

private slots:
    // The byte columns hold the encoded output, one byte per written character.
    void delimitersAfterBestFit_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("textField"); // the title's field in the comma-text line
        QTest::addColumn<QByteArray>("htmlCell");  // the title's cell in the page

        // The fullwidth comma is written as a plain comma, so the comma text has to quote the
        // whole field.
        QTest::newRow("fullwidth comma") << u"CAFÉ，LIVE.WAV"_qs << QByteArray("\"CAF\xC9,LIVE.WAV\"")
                                         << QByteArray("<td>CAF\xC9,LIVE.WAV</td>");
        // The fullwidth quotes become plain quotes, which the comma text doubles inside the quoted
        // field and the page writes as entities.
        QTest::newRow("fullwidth quotes") << u"＂HIT＂.MP3"_qs << QByteArray("\"\"\"HIT\"\".MP3\"")
                                          << QByteArray("<td>&quot;HIT&quot;.MP3</td>");
        // The written space alone is enough to make the comma text quote the field.
        QTest::newRow("ideographic space")
            << u"A\u3000B.WAV"_qs << QByteArray("\"A B.WAV\"") << QByteArray("<td>A B.WAV</td>");
        // No comma, quote or space is written, so the comma text leaves the field bare while the
        // page still escapes the brackets.
        QTest::newRow("fullwidth angle brackets") << u"＜script＞.WAV"_qs << QByteArray("<script>.WAV")
                                                  << QByteArray("<td>&lt;script&gt;.WAV</td>");
        QTest::newRow("CJK angle brackets and ampersand")
            << u"〈b〉＆.WAV"_qs << QByteArray("<b>&.WAV") << QByteArray("<td>&lt;b&gt;&amp;.WAV</td>");
        QTest::newRow("Windows-1252 characters stay")
            << u"‹Ä› €.WAV"_qs << QByteArray("\"\x8B\xC4\x9B \x80.WAV\"")
            << QByteArray("<td>\x8B\xC4\x9B \x80.WAV</td>");
    }

    void delimitersAfterBestFit()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, textField);
        QFETCH(QByteArray, htmlCell);

        // One row of start, end, duration and title, with the title in the last column.
        const QList<CueRow> rows{{{u"01:00:00:00"_qs, u"01:00:05:00"_qs, u"00:05"_qs, title}}};
        QCOMPARE(tarvello::CueTableTextBytes(rows), "01:00:00:00,01:00:05:00,00:05," + textField + "\r\n");

        QByteArray page;
        QBuffer buffer(&page);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(tarvello::WriteCueTableAsHtml(buffer, tarvello::CueTable::columnCaptions(), rows));
        // The duration cell followed directly by the title cell and the row's end pins the title
        // to the last column; the page is printed when the check fails.
        QVERIFY2(page.contains("<td>00:05</td>" + htmlCell + "</tr>"), page.constData());
    }
};

QTEST_APPLESS_MAIN(TestExportEscaping)
#include "tst_exportescaping.moc"
