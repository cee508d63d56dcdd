/*
 * Qt tests for saving a cue table as comma-separated Windows-1252 text with CR LF line ends. They
 * check the exact bytes for given rows and how the backup name is derived from the target. They
 * check that an existing target is moved aside as the single backup generation before writing.
 * They check that each failure (folder as target, missing or non-folder parent, read-only folder,
 * size limit, full device) returns false with a non-empty reason and leaves earlier files in
 * place. Most cases work inside their own QTemporaryDir.
 */
#include "export/textexport.h"
#include "exporttestutil.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace exporttest;
using tarvello::CueRow;
using tarvello::SaveCueTableAsText;

class TestTextExport : public QObject
{
    Q_OBJECT

private slots:
    void exampleIsByteExact();
    void content_data();
    void content();
    void backupName_data();
    void backupName();
    void backupGenerations();
    void failedBackupMoveStillWrites();
    void targetIsAFolder();
    void folderMissingOrNotAFolder();
    void unwritableFolder();
    void fullDiskKeepsPreviousAsBackup();
    void fullDevice();
};

// Saving into an empty folder must match the committed fixture byte for byte, and the folder
// listing proves that neither a backup nor a temporary file is created when no earlier target
// exists.
void TestTextExport::exampleIsByteExact()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("film01.edl.txt"));
    QString reason;
    QVERIFY2(SaveCueTableAsText(target, film01Rows(), &reason), qPrintable(reason));
    QCOMPARE(readBytes(target), readBytes(fixture(QStringLiteral("film01.edl.txt"))));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("film01.edl.txt")}); // no backup, no leftovers
}

void TestTextExport::content_data()
{
    QTest::addColumn<QList<CueRow>>("rows");
    QTest::addColumn<QByteArray>("bytes");

    const QString in = QStringLiteral("01:00:05:00");
    const QString out = QStringLiteral("01:00:35:12");
    // In the brace lists the outer braces build the QList, the middle ones a CueRow and the inner
    // ones its field list. Fields are joined by commas with nothing added for empty ones, so {in,
    // "", "00:30", ""} gives "01:00:05:00,,00:30," plus CR LF.
    QTest::newRow("empty table gives zero bytes") << QList<CueRow>{} << QByteArray();
    QTest::newRow("broken-off row gives two fields")
        << QList<CueRow>{{{in, out}}} << QByteArray("01:00:05:00,01:00:35:12\r\n");
    QTest::newRow("empty fields leave commas")
        << QList<CueRow>{{{in, QString(), QStringLiteral("00:30"), QString()}}}
        << QByteArray("01:00:05:00,,00:30,\r\n");
    QTest::newRow("identical rows both written")
        << QList<CueRow>{{{in, out}}, {{in, out}}}
        << QByteArray("01:00:05:00,01:00:35:12\r\n01:00:05:00,01:00:35:12\r\n");
    // A field holding a quote or comma is wrapped in quotes and its quotes doubled: A "B",C
    // becomes "A ""B"",C".
    QTest::newRow("quote in title doubled")
        << QList<CueRow>{{{in, out, QStringLiteral("00:30"), QStringLiteral("A \"B\",C")}}}
        << QByteArray("01:00:05:00,01:00:35:12,00:30,\"A \"\"B\"\",C\"\r\n");
    // Ä gives C4, € gives 80, fullwidth A falls back to plain A, the arrow has no fit and gives
    // "?", and the emoji, one surrogate pair, gives a single "?". The literal is split because
    // "\x80A" would be read as one hex escape.
    QTest::newRow("umlaut, euro, best fit and missing characters")
        << QList<CueRow>{{{QStringLiteral("\u00C4RGER\u20AC\uFF21\u2192\U0001F3B5")}}}
        << QByteArray("\xC4RGER\x80"
                      "A??\r\n");
}

void TestTextExport::content()
{
    QFETCH(QList<CueRow>, rows);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("cues.txt"));
    // No reason pointer is passed here, so the reason argument is optional.
    QVERIFY(SaveCueTableAsText(target, rows));
    QCOMPARE(readBytes(target), bytes);
}

void TestTextExport::backupName_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("backup");
    // A trailing lower-case ".txt" is replaced by ".bak" (only the last one, as cues.txt.txt
    // shows); any other ending, including ".TXT", gets ".bak" appended.
    QTest::newRow("accepted EDL name")
        << QStringLiteral("/f/film.edl.txt") << QStringLiteral("/f/film.edl.bak");
    QTest::newRow("typed name with .txt")
        << QStringLiteral("/f/cues.txt.txt") << QStringLiteral("/f/cues.txt.bak");
    QTest::newRow("other ending gets .bak appended")
        << QStringLiteral("/f/cues.csv") << QStringLiteral("/f/cues.csv.bak");
    QTest::newRow("upper-case TXT is not the suffix")
        << QStringLiteral("/f/a.TXT") << QStringLiteral("/f/a.TXT.bak");
}

void TestTextExport::backupName()
{
    QFETCH(QString, target);
    QFETCH(QString, backup);
    QCOMPARE(tarvello::TextBackupName(target), backup);
}

// The target is named after an EDL plus ".txt", so the backup "film.edl.bak" sits beside
// "film.edl", which must stay untouched through three saves.
void TestTextExport::backupGenerations()
{
    QTemporaryDir dir;
    const QString edl = dir.filePath(QStringLiteral("film.edl"));
    QVERIFY(writeBytes(edl, "EDL"));
    const QString target = edl + QStringLiteral(".txt");
    const QString backup = edl + QStringLiteral(".bak");
    const QList<CueRow> first{{{QStringLiteral("1")}}}, second{{{QStringLiteral("2")}}};

    QVERIFY(SaveCueTableAsText(target, first));
    QVERIFY(!QFile::exists(backup));
    QVERIFY(SaveCueTableAsText(target, second));
    QCOMPARE(readBytes(target), QByteArray("2\r\n"));
    QCOMPARE(readBytes(backup), QByteArray("1\r\n"));
    QVERIFY(
        SaveCueTableAsText(target, QList<CueRow>{})); // an empty table still moves the previous file aside
    QCOMPARE(readBytes(target), QByteArray());
    QCOMPARE(readBytes(backup), QByteArray("2\r\n")); // only one earlier generation survives
    QCOMPARE(readBytes(edl), QByteArray("EDL"));
    QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("film.edl"), QStringLiteral("film.edl.bak"),
                                               QStringLiteral("film.edl.txt")}));
}

void TestTextExport::failedBackupMoveStillWrites()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(target, "old"));
    // The nested folder keeps a.bak non-empty, so the move aside cannot succeed; the save must
    // still write the new content, and the folder stays as it was.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("a.bak/inside")))); // a folder blocks the backup name
    QVERIFY(SaveCueTableAsText(target, QList<CueRow>{{{QStringLiteral("new")}}}));
    QCOMPARE(readBytes(target), QByteArray("new\r\n"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a.bak"))).isDir());
}

void TestTextExport::targetIsAFolder()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("x.txt"));
    QVERIFY(QDir().mkdir(target));
    QString reason;
    QVERIFY(!SaveCueTableAsText(target, film01Rows(), &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(QFileInfo(target).isDir());
    // A failed save into a folder must not move that folder aside to the backup name.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.bak"))));
}

void TestTextExport::folderMissingOrNotAFolder()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain"));
    QVERIFY(writeBytes(file, "x"));
    // Two failing parents: a folder that does not exist, and a plain file used as a folder; the
    // plain file must keep its byte.
    for (const QString &target :
         {dir.filePath(QStringLiteral("missing/a.txt")), file + QStringLiteral("/a.txt")}) {
        QString reason;
        QVERIFY2(!SaveCueTableAsText(target, film01Rows(), &reason), qPrintable(target));
        QVERIFY(!reason.isEmpty());
    }
    QCOMPARE(readBytes(file), QByteArray("x"));
}

void TestTextExport::unwritableFolder()
{
    // Root ignores the folder's permission bits, so the save would succeed and the test would mean
    // nothing.
    if (geteuid() == 0)
        QSKIP("running as root: folder permissions do not stop writes");
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(target, "old"));
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QString reason;
    const bool saved = SaveCueTableAsText(target, film01Rows(), &reason);
    // Write permission is restored before any QVERIFY, since a failing check returns at once and
    // QTemporaryDir could not then delete the folder's contents.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QVERIFY(!reason.isEmpty());
    QCOMPARE(readBytes(target), QByteArray("old"));
}

void TestTextExport::fullDiskKeepsPreviousAsBackup()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    const QString backup = dir.filePath(QStringLiteral("a.bak"));
    QVERIFY(writeBytes(target, "previous good file\r\n"));
    QVERIFY(writeBytes(backup, "older backup\r\n"));
    QString reason;
    bool saved = true;
    {
        // The braces end the FileSizeLimit's scope before the checks read files. After the failed
        // save the previous target must be the backup, the older backup gone, and no partial
        // target or temporary file left.
        FileSizeLimit full(4096);
        saved = SaveCueTableAsText(target, manyRows(500), &reason);
    }
    QVERIFY(!saved);
    QVERIFY2(!reason.isEmpty(), "the reason reaches the caller");
    QCOMPARE(readBytes(backup), QByteArray("previous good file\r\n"));
    QCOMPARE(entries(dir.path()),
             QStringList{QStringLiteral("a.bak")}); // no partial target, no temporary file
}

void TestTextExport::fullDevice()
{
    QFile full(QStringLiteral("/dev/full"));
    // Unbuffered makes the write to /dev/full fail in the write call itself rather than at a later
    // flush.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("/dev/full is not available");
    QString reason;
    QVERIFY(!tarvello::WriteCueTableAsText(full, film01Rows(), &reason));
    QVERIFY(!reason.isEmpty());

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Writing to a QBuffer must give the same bytes as the fixture, so the device writer and the
    // file save produce identical output.
    QVERIFY(tarvello::WriteCueTableAsText(buffer, film01Rows()));
    QCOMPARE(buffer.data(), readBytes(fixture(QStringLiteral("film01.edl.txt"))));
}

QTEST_GUILESS_MAIN(TestTextExport)
#include "tst_textexport.moc"
