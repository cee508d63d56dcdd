/*
 * Checks the save functions for a CheckReport built from the eleven-line example EDL at 25 fps
 * under the German locale. The corrected list and the totals are saved as comma text, and as HTML.
 * Written bytes are compared exactly, which pins down encoding, line ends, quoting and escaping. A
 * failed save must give a reason and leave no file behind.
 */
#include "export/checkexport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

const QString kExample = QStringLiteral(TARVELLO_TEST_DATA "/eleven-line-example.edl");

// With rate 25 and the true flag, the lengths in the expected rows appear as min:sec. Passing
// several paths yields a report covering more than one EDL.
CheckReport exampleReport(const QStringList &paths = {kExample})
{
    return CheckEdlFiles(paths, QStringLiteral("25"), true, QLocale(QLocale::German, QLocale::Germany));
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // An unreadable file reads as empty, which then fails any comparison with expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCheckExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The corrected list of one EDL reads like the text export of the cue table: comma text, Windows-1252,
    // CR LF, no caption line.
    void correctedListAsText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korrigiert.txt"));
        QString reason;
        QVERIFY2(SaveCorrectedListAsText(exampleReport(), path, &reason), qPrintable(reason));
        // Titles containing a blank are enclosed in quotes and CLAUDIA.WAV is not, matching the
        // CommaText rules.
        QCOMPARE(readBytes(path), QByteArray("01:00:05:00,01:00:35:12,00:31,\"SUNRISE THEME.MP3\"\r\n"
                                             "01:00:40:12,01:00:50:12,00:10,\"Night Drive.mp3\"\r\n"
                                             "01:00:50:12,01:01:10:12,00:20,CLAUDIA.WAV\r\n"));
    }

    void totalsAsText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("summen.txt"));
        QVERIFY(SaveTotalsAsText(exampleReport(), path));
        // Each title line holds the title, 1 and its length in min:sec, with the same quoting as
        // the corrected list.
        QCOMPARE(readBytes(path), QByteArray("\"SUNRISE THEME.MP3\",1,00:31\r\n"
                                             "\"Night Drive.mp3\",1,00:10\r\n"
                                             "CLAUDIA.WAV,1,00:20\r\n"));
    }

    // With two EDLs each row names its file and event; the HTML is Windows-1252 ("Länge" with byte E4),
    // escaped, CR LF.
    void severalEdlsAsHtml()
    {
        QTemporaryDir dir;
        // The angle brackets and ampersand in the copied file's name check that names are
        // HTML-escaped in the Datei column.
        const QString copy = dir.filePath(QStringLiteral("<reel&2>.edl"));
        QVERIFY(QFile::copy(kExample, copy));
        const QString path = dir.filePath(QStringLiteral("korrigiert.html"));
        QVERIFY(SaveCorrectedListAsHtml(exampleReport({kExample, copy}), path));
        const QByteArray html = readBytes(path);
        QVERIFY(html.contains("<tr><th>Datei</th><th>Event</th><th>In</th><th>Out</th><th>L\xE4nge</th>"
                              "<th>Music Titles</th></tr>\r\n"));
        // The expected cell is the escaped path of the copy, so this row must come from the second
        // file, with event 004 being the CLAUDIA.WAV cue.
        QVERIFY(html.contains(("<tr><td>" + copy.toHtmlEscaped().toLatin1() +
                               "</td><td>004</td><td>01:00:50:12</td><td>01:01:10:12</td><td>00:20</td>"
                               "<td>CLAUDIA.WAV</td></tr>\r\n")));
        QVERIFY(html.endsWith("</table>\r\n</body>\r\n</html>\r\n"));
        // Every LF must be part of a CR LF pair, and no line may be empty.
        QVERIFY(!html.contains("\n\n") && html.count('\n') == html.count("\r\n"));
    }

    // A target that cannot be written (a folder, a missing folder) is reported, and nothing is left behind.
    void unwritableTarget()
    {
        QTemporaryDir dir;
        // A folder with the target's name makes writing there fail.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.html")));
        for (const QString &path : {dir.filePath(QStringLiteral("taken.html")),
                                    dir.filePath(QStringLiteral("missing/summen.html"))}) {
            QString reason;
            QVERIFY(!SaveTotalsAsHtml(exampleReport(), path, &reason));
            QVERIFY(!reason.isEmpty());
        }
        // Only the blocking folder remains, so neither attempt may leave a partial or temporary
        // file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"taken.html"});
    }
};

QTEST_GUILESS_MAIN(TestCheckExport)
#include "tst_checkexport.moc"
