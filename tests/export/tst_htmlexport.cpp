/*
 * Tests the HTML cue table export at two levels: WriteCueTableAsHtml writing to any QIODevice, and
 * SaveCueTableAsHtml writing a named file. The page helper renders rows into an in-memory buffer,
 * so the data-driven rows test can compare the exact bytes that follow the fixed header kHeader.
 * The file-level tests check byte equality with the example fixture, replacement without a backup,
 * creation of missing folders and rejection of unusable names. They also check that a failed
 * write, from a broken-off row or a size limit, leaves the earlier file unchanged and no stray
 * entries.
 */
#include "export/htmlexport.h"
#include "exporttestutil.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace exporttest;
using tarvello::CueRow;
using tarvello::SaveCueTableAsHtml;

namespace {

// The page's title names the cue table as the program has always named it.
const QByteArray kHeader =
    QByteArray("<html>\r\n<head>\r\n<title>HTML-Ansicht: ") + tarvello::kCueTableComponentName +
    "</title>\r\n</head>\r\n"
    "<table border=\"1\" bordercolor=\"#000000\">\r\n<tr>\r\n"
    "<td><b><center>In</center></b></td>\r\n<td><b><center>Out</center></b></td>\r\n"
    "<td><b><center>L\xE4nge</center></b></td>\r\n<td><b><center>Music Titles</center></b></td>\r\n"
    "</tr>\r\n";

/// The page for rows as written to a device, and the routine's result.
std::pair<bool, QByteArray> page(const QList<CueRow> &rows)
{
    // The buffer must be open for writing before the export writes to it, and its bytes are
    // returned whatever the result.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool ok = tarvello::WriteCueTableAsHtml(buffer, tarvello::CueTable::columnCaptions(), rows);
    return {ok, buffer.data()};
}

} // namespace

class TestHtmlExport : public QObject
{
    Q_OBJECT

private slots:
    void exampleIsByteExact();
    void rows_data();
    void rows();
    void brokenOffRowFailsAndKeepsPreviousPage();
    void replacesWithoutQuestion();
    void createsMissingFolders();
    void unusableNames_data();
    void unusableNames();
    void fullDiskKeepsPreviousPage();
    void fullDevice();
};

void TestHtmlExport::exampleIsByteExact()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("film01.edl.html"));
    QString reason;
    QVERIFY2(SaveCueTableAsHtml(film01Rows(), fileName, &reason), qPrintable(reason));
    QCOMPARE(readBytes(fileName), readBytes(fixture(QStringLiteral("film01.edl.html"))));
    // Only the saved page is in the folder, so the save leaves no temporary file beside it.
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("film01.edl.html")});
}

// The part of the page after the header row.
void TestHtmlExport::rows_data()
{
    QTest::addColumn<QList<CueRow>>("rows");
    QTest::addColumn<QByteArray>("body");

    // Fixed timecodes shared by the rows below.
    const QString in = QStringLiteral("01:00:05:00");
    const QString out = QStringLiteral("01:00:35:12");
    QTest::newRow("empty table closes after the header")
        << QList<CueRow>{} << QByteArray("</table>\r\n</html>\r\n");
    // A row whose In, Out and title are empty strings: per the expected bytes the first cell stays
    // empty, while the later empty cells become "-".
    QTest::newRow("empty sub-items are dashes, empty caption is not")
        << QList<CueRow>{{{QString(), QString(), QStringLiteral("00:30"), QString()}}}
        << QByteArray("<tr>\r\n<td></td>\r\n<td>-</td><td>00:30</td><td>-</td></tr></table>\r\n</html>\r\n");
    // Expected body: the characters <, >, " and & in a title become &lt;, &gt;, &quot; and &amp;.
    QTest::newRow("markup in a title is escaped")
        << QList<CueRow>{{{in, out, QStringLiteral("00:30"),
                           QStringLiteral("<script>alert(\"x\")</script> R&B")}}}
        << QByteArray("<tr>\r\n<td>01:00:05:00</td>\r\n<td>01:00:35:12</td><td>00:30</td>"
                      "<td>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; "
                      "R&amp;B</td></tr></table>\r\n</html>\r\n");
    // A fifth field beyond the four column captions is not written; the number of cells follows
    // the captions.
    QTest::newRow("cells follow the columns, not the fields")
        << QList<CueRow>{{{in, out, QStringLiteral("00:30"), QStringLiteral("T"), QStringLiteral("extra")}}}
        << QByteArray("<tr>\r\n<td>01:00:05:00</td>\r\n<td>01:00:35:12</td><td>00:30</td><td>T</td></tr></"
                      "table>\r\n</html>\r\n");
    // The expected bytes are single-byte: U+00DC becomes 0xDC, fullwidth A becomes a plain A, and
    // the character outside that range becomes one "?". The literal is split after \xDC so the hex
    // escape does not swallow the following A.
    QTest::newRow("umlaut, best fit and missing characters")
        << QList<CueRow>{{{in, out, QStringLiteral("00:30"), QStringLiteral("\u00DC\uFF21\U0001F3B5")}}}
        << QByteArray("<tr>\r\n<td>01:00:05:00</td>\r\n<td>01:00:35:12</td><td>00:30</td><td>\xDC"
                      "A?</td></tr></table>\r\n</html>\r\n");
}

void TestHtmlExport::rows()
{
    QFETCH(QList<CueRow>, rows);
    QFETCH(QByteArray, body);
    const auto [ok, bytes] = page(rows);
    QVERIFY(ok);
    QCOMPARE(bytes, kHeader + body);
}

void TestHtmlExport::brokenOffRowFailsAndKeepsPreviousPage()
{
    QList<CueRow> rows = film01Rows();
    // The appended row carries only In and Out; the expected bytes show the page breaking off
    // right after those two cells.
    rows.append({{QStringLiteral("01:00:50:12"), QStringLiteral("01:01:10:12")}});
    const auto [ok, bytes] = page(rows);
    QVERIFY(!ok);
    QVERIFY2(bytes.endsWith("</tr><tr>\r\n<td>01:00:50:12</td>\r\n<td>01:01:10:12</td>"),
             bytes.right(80).constData());

    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("film.edl.html"));
    // An earlier page is put in place, so the test can show that the failed save keeps it.
    QVERIFY(writeBytes(fileName, "previous page"));
    QString reason;
    QVERIFY(!SaveCueTableAsHtml(rows, fileName, &reason));
    QCOMPARE(reason, QStringLiteral("List index out of bounds (1)"));
    QCOMPARE(readBytes(fileName), QByteArray("previous page"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("film.edl.html")});
}

void TestHtmlExport::replacesWithoutQuestion()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("film.edl.html"));
    // With an empty table, the page ends right after the header row.
    QVERIFY(SaveCueTableAsHtml(QList<CueRow>{}, fileName));
    QVERIFY(readBytes(fileName).endsWith("</tr>\r\n</table>\r\n</html>\r\n"));
    QVERIFY(SaveCueTableAsHtml(film01Rows(), fileName));
    QCOMPARE(readBytes(fileName), readBytes(fixture(QStringLiteral("film01.edl.html"))));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("film.edl.html")}); // no backup
}

void TestHtmlExport::createsMissingFolders()
{
    QTemporaryDir dir;
    // None of the three folders exists, so the save must create all of them.
    const QString fileName = dir.filePath(QStringLiteral("removed/since/opening/film.edl.html"));
    QVERIFY(SaveCueTableAsHtml(film01Rows(), fileName));
    QCOMPARE(readBytes(fileName), readBytes(fixture(QStringLiteral("film01.edl.html"))));
}

void TestHtmlExport::unusableNames_data()
{
    QTest::addColumn<QString>("relativeName"); // under a fresh folder that holds a plain file "plain"
    // An empty path.
    QTest::newRow("no name") << QString();
    QTest::newRow("folder part is a file") << QStringLiteral("plain/film.edl.html");
    QTest::newRow("name is a folder") << QStringLiteral("folder.html");
}

void TestHtmlExport::unusableNames()
{
    QFETCH(QString, relativeName);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("plain")), "x"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.html")));
    // An empty relative name stays an empty file name instead of becoming the folder's own path.
    const QString fileName = relativeName.isEmpty() ? QString() : dir.filePath(relativeName);
    QString reason;
    QVERIFY(!SaveCueTableAsHtml(film01Rows(), fileName, &reason));
    QVERIFY(!reason.isEmpty());
    // The plain file that blocks the folder part keeps its contents.
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("plain"))), QByteArray("x"));
}

void TestHtmlExport::fullDiskKeepsPreviousPage()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("film.edl.html"));
    QVERIFY(writeBytes(fileName, "previous page"));
    QString reason;
    bool saved = true;
    {
        // Scoped to the save alone, so whatever the limit object sets up ends at the closing
        // brace, before the file is read back.
        FileSizeLimit full(4096);
        saved = SaveCueTableAsHtml(manyRows(500), fileName, &reason);
    }
    QVERIFY(!saved);
    QVERIFY(!reason.isEmpty());
    QCOMPARE(readBytes(fileName), QByteArray("previous page"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("film.edl.html")});
}

void TestHtmlExport::fullDevice()
{
    // /dev/full opens but fails every write for lack of space; Unbuffered makes the failure appear
    // at write time rather than at a later flush.
    QFile full(QStringLiteral("/dev/full"));
    // Where the device cannot be opened, the test is skipped instead of failing.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("/dev/full is not available");
    QString reason;
    QVERIFY(
        !tarvello::WriteCueTableAsHtml(full, tarvello::CueTable::columnCaptions(), film01Rows(), &reason));
    QVERIFY(!reason.isEmpty());
}

QTEST_GUILESS_MAIN(TestHtmlExport)
#include "tst_htmlexport.moc"
