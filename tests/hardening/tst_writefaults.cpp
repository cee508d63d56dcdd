// Faults while writing, for each of the three exports: a target that is a folder, a name longer than the
// file system allows, a folder that cannot be written, a disk that fills up. Each export reports the
// failure, the earlier good file survives (for the text export: as the target or as its backup), and no
// temporary file is left behind.

#include "base/errors.h"
#include "export/exporttestutil.h"
#include "export/htmlexport.h"
#include "export/spreadsheetexport.h"
#include "export/textexport.h"
#include "export/xlsxspreadsheet.h"

#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace exporttest;

namespace {

/// Runs one export to path; returns the failure's text, empty on success.
QString runExport(const QString &kind, const QString &path, const QList<tarvello::CueRow> &rows)
{
    QString reason;
    if (kind == "text")
        return tarvello::SaveCueTableAsText(path, rows, &reason) ? QString() : reason + u'!';
    if (kind == "html")
        return tarvello::SaveCueTableAsHtml(rows, path, &reason) ? QString() : reason + u'!';
    try {
        tarvello::XlsxSpreadsheetServer server = tarvello::XlsxSpreadsheetServer::writingTo(path);
        tarvello::ExportCueTableToSpreadsheet(server, rows);
    } catch (const tarvello::Error &e) {
        return e.message() + u'!';
    }
    return {};
}

} // namespace

class TestWriteFaults : public QObject
{
    Q_OBJECT

private slots:
    void failureKeepsEarlierFile_data();
    void failureKeepsEarlierFile();
    void spreadsheetFolderNotWritable();
};

void TestWriteFaults::failureKeepsEarlierFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fault");

    for (const char *kind : {"text", "html", "xlsx"}) {
        for (const char *fault : {"target is a folder", "name too long", "folder not writable", "disk full"})
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(kind, fault)))
                << QString(kind) << QString(fault);
    }
}

void TestWriteFaults::failureKeepsEarlierFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, fault);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("cues.") + (kind == "text" ? "txt" : kind));
    const QByteArray earlier("earlier good file\r\n");
    QStringList before;
    QString failure;

    if (fault == "target is a folder") {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        before = entries(dir.path());
        failure = runExport(kind, path, film01Rows());
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(entries(path), QStringList{QStringLiteral("inside")});
    } else if (fault == "name too long") {
        path = dir.filePath(QString(300, u'n') + QStringLiteral(".") + kind);
        before = entries(dir.path());
        failure = runExport(kind, path, film01Rows());
    } else if (fault == "folder not writable") {
        if (::geteuid() == 0) {
            // Folder permissions do not stop root; /proc refuses new files to everyone.
            path = QStringLiteral("/proc/tarvello-cues.") + kind;
            failure = runExport(kind, path, film01Rows());
            QVERIFY(!QFileInfo::exists(path));
        } else {
            QVERIFY(writeBytes(path, earlier));
            QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
            before = entries(dir.path());
            failure = runExport(kind, path, film01Rows());
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QCOMPARE(readBytes(path), earlier);
        }
    } else if (fault == "disk full") {
        QVERIFY(writeBytes(path, earlier));
        {
            FileSizeLimit full(2048);
            failure = runExport(kind, path, manyRows(500));
        }
        // The text export moves the earlier file to its backup first; the failed write leaves it there.
        const QString kept = kind == "text" ? tarvello::TextBackupName(path) : path;
        QCOMPARE(readBytes(kept), earlier);
        before = QStringList{QFileInfo(kept).fileName()};
        QVERIFY2(failure.contains(u"File too large"), qPrintable(failure)); // the cause, not "Unknown error"
    }

    QVERIFY2(!failure.isEmpty(), "the export reported success");
    QVERIFY2(failure.size() > 1, "the failure has no reason");
    if (!before.isEmpty())
        QCOMPARE(entries(dir.path()), before); // no temporary file left behind
}

void TestWriteFaults::spreadsheetFolderNotWritable()
{
    // The desktop export writes into a new private folder under the temporary folder; when none can be
    // made the user is told and nothing is opened.
    QStringList opened;
    tarvello::XlsxSpreadsheetServer server(
        [&](const QString &p) {
            opened << p;
            return true;
        },
        QStringLiteral("/proc/no-such-folder"));
    QString message;
    try {
        tarvello::ExportCueTableToSpreadsheet(server, film01Rows());
    } catch (const tarvello::Error &e) {
        message = e.message();
    }
    QVERIFY2(!message.isEmpty(), "no failure reported");
    QVERIFY(opened.isEmpty());
}

QTEST_GUILESS_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
