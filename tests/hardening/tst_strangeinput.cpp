// Files that are not EDLs, or not files at all, opened through the real main window: each gives a clear
// error box, never hangs, and leaves the EDL that was open before, its listing and its cue table as they
// were.

#include "common/scriptedprompts.h"
#include "common/sparsefile.h"
#include "edl/cuetable.h"
#include "widgets/showntext.h"
#include "widgets/textlinesview.h"
#include "windows/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace {

const QString kExample = QStringLiteral(TARVELLO_SOURCE_DIR "/examples/film01.edl");

// The huge line: 50 MB, or 8 MB under the address sanitizer, which makes every byte several times
// slower (that build looks for memory faults, not freezes).
#if defined(__SANITIZE_ADDRESS__)
constexpr qsizetype kHugeLineBytes = 8 * 1024 * 1024;
#else
constexpr qsizetype kHugeLineBytes = 50 * 1024 * 1024;
#endif

/// Prompts whose open dialog returns the chosen path and then lets the test change the file before the
/// window reads it (deleted, replaced by a FIFO, ...), as another program might in that moment.
class RacingPrompts : public ScriptedPrompts
{
public:
    std::function<void(const QString &)> afterDialog;

    QString openFileName(QWidget *parent, const QString &initialPath, const QString &filter) override
    {
        const QString path = ScriptedPrompts::openFileName(parent, initialPath, filter);
        if (afterDialog && !path.isEmpty())
            afterDialog(path);
        return path;
    }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
}

QStringList rowsOf(const tarvello::CueTable &table)
{
    QStringList rows;
    for (const tarvello::CueRow &row : table.rows())
        rows << row.fields.join(u'|');
    return rows;
}

} // namespace

class TestStrangeInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void openFailureKeepsPreviousEdl_data();
    void openFailureKeepsPreviousEdl();
    void oneHugeLineOpensQuickly_data();
    void oneHugeLineOpensQuickly();
    void largeFileIsAnnounced();
    void largeFileOpenCanBeCancelled();
};

void TestStrangeInput::openFailureKeepsPreviousEdl_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>(
        "reason"); // the error box after "Cannot open file \"PATH\". "; empty: UTF-8 error

    QTest::newRow("deleted between dialog and read") << "vanished"
                                                     << "No such file or directory.";
    QTest::newRow("directory named .edl") << "directory"
                                          << "Is a directory.";
    QTest::newRow("FIFO without writer does not hang") << "fifo"
                                                       << "Keine regul\u00E4re Datei.";
    QTest::newRow("FIFO swapped in after the dialog") << "fifo-after-dialog"
                                                      << "Keine regul\u00E4re Datei.";
    QTest::newRow("character device") << "device"
                                      << "Keine regul\u00E4re Datei.";
    QTest::newRow("unreadable file") << "unreadable"
                                     << "Permission denied.";
    QTest::newRow("binary garbage") << "garbage"
                                    << "";
}

void TestStrangeInput::openFailureKeepsPreviousEdl()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QString path = dir.filePath(kind + ".edl");
    RacingPrompts prompts;
    MainWindow form(
        prompts, [](const QUrl &) { return true; }, QLocale::c());

    prompts.openAnswers.enqueue(kExample);
    form.openEdl();
    form.computeCueTable();
    QCOMPARE(prompts.errors + prompts.messages, QStringList());
    const QStringList listing = form.eventListing();
    const QStringList rows = rowsOf(form.cueTable());
    const QString listingText = form.listingBox->toPlainText();
    QCOMPARE(listing.size(), 2);

    if (kind == "vanished") {
        writeFile(path, QByteArray("TITLE: gone\r\n"));
        prompts.afterDialog = [](const QString &p) { QFile::remove(p); };
    } else if (kind == "directory") {
        QVERIFY(QDir(dir.path()).mkdir(kind + ".edl"));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "fifo-after-dialog") {
        writeFile(path, QByteArray());
        prompts.afterDialog = [](const QString &p) {
            QFile::remove(p);
            QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        };
    } else if (kind == "device") {
        path = QStringLiteral("/dev/zero"); // endless: reading it would never finish
    } else if (kind == "unreadable") {
        writeFile(path, QByteArray("TITLE: secret\r\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
            QSKIP("running with rights that read any file (root): permissions do not apply");
    } else if (kind == "garbage") {
        QByteArray bytes(256 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(7);
        rng.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        writeFile(path, bytes);
    }

    QElapsedTimer clock;
    clock.start();
    prompts.openAnswers.enqueue(path);
    form.openEdl();
    QVERIFY2(clock.elapsed() < 5000, "opening took too long");

    const QString expected =
        reason.isEmpty()
            ? QStringLiteral(
                  "No mapping for the Unicode character exists in the target multi-byte code page.")
            : QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
    QCOMPARE(prompts.errors, QStringList{expected});
    QVERIFY(prompts.messages.isEmpty());
    QCOMPARE(form.edlPath(), kExample);
    QCOMPARE(form.eventListing(), listing);
    QCOMPARE(form.listingBox->toPlainText(), listingText);
    QCOMPARE(rowsOf(form.cueTable()), rows);
    QVERIFY(form.textButton->isEnabled());

    // The next open after the failure works as before.
    prompts.afterDialog = nullptr;
    prompts.openAnswers.enqueue(kExample);
    form.openEdl();
    QCOMPARE(form.eventListing(), listing);
    QCOMPARE(prompts.errors.size(), 1);
}

void TestStrangeInput::oneHugeLineOpensQuickly_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("fill"); // repeated up to kHugeLineBytes
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("listed");

    const QByteArray event = "001  A001 A1 C 01:00:00:00 01:00:01:00 01:00:00:00 01:00:01:00\r\n"
                             "* FROM CLIP NAME:  ";
    QTest::newRow("no line break, no event")
        << QByteArray() << QByteArray("NO MUSIC HERE ") << QByteArray() << 0;
    QTest::newRow("clip name that never ends in an extension")
        << event << QByteArray("SONG.WA ") << QByteArray() << 0;
    QTest::newRow("timecodes without a clip")
        << QByteArray() << QByteArray("01:00:00:00 ") << QByteArray() << 0;
    QTest::newRow("huge clip name listed") << event << QByteArray("SONG ") << QByteArray("END.WAV\r\n") << 1;
}

void TestStrangeInput::oneHugeLineOpensQuickly()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, fill);
    QFETCH(QByteArray, tail);
    QFETCH(int, listed);

    QTemporaryDir dir;
    const QString path = dir.filePath("one-line.edl");
    {
        QByteArray bytes = head;
        bytes.reserve(kHugeLineBytes + tail.size() + head.size());
        while (bytes.size() < kHugeLineBytes)
            bytes += fill;
        bytes += tail;
        writeFile(path, bytes);
    }
    ScriptedPrompts prompts;
    MainWindow form(
        prompts, [](const QUrl &) { return true; }, QLocale::c());
    form.show();

    QElapsedTimer clock;
    clock.start();
    form.openEdlFile(path);
    // A large file opens on the worker's thread while the window keeps running.
    QTRY_VERIFY_WITH_TIMEOUT(!form.backgroundJobRunning(), 120000);
    const qint64 openMs = clock.elapsed();
    QCoreApplication::processEvents(); // lays out and paints the listing once
    const qint64 ms = clock.elapsed();
    qInfo("open: %lld ms, with first paint: %lld ms", openMs, ms);
    QCOMPARE(form.eventListing().size(), listed);
    QVERIFY(prompts.errors.isEmpty());
    if (listed) {
        // The listing keeps the whole name for the cue table; the box shows it cut off and copies it whole.
        QVERIFY(form.eventListing().first().size() > kHugeLineBytes - head.size());
        QVERIFY(form.eventListing().first().endsWith(u"SONG END.WAV"));
        form.listingBox->setCaretPosition({0, std::numeric_limits<int>::max()});
        QCOMPARE(form.listingBox->caretPosition().column, int(kMaxShownLineLength + 1));
        QCOMPARE(form.listingBox->toPlainText(), form.eventListing().first());
        clock.restart();
        form.computeCueTable();
        QCoreApplication::processEvents();
        qInfo("compute and first paint: %lld ms", clock.elapsed());
        QCOMPARE(form.cueTable().rowCount(), 1);
        QVERIFY(form.cueTable().rows().first().fields.last().endsWith(u"SONG END.WAV"));
    }
}

// A file of more than 64 MB keeps the window busy for seconds: the user is told before it starts. The
// file here is sparse (all NUL bytes, so it holds no lines), which makes it cheap to create.
void TestStrangeInput::largeFileIsAnnounced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.edl");
    QVERIFY(MakeSparseFile(path, 65 * 1024 * 1024));

    ScriptedPrompts prompts;
    prompts.openAnswers << path;
    MainWindow form(
        prompts, [](const QUrl &) { return true; }, QLocale::c());
    form.openEdl();
    QTRY_VERIFY_WITH_TIMEOUT(!form.backgroundJobRunning(), 120000);
    QCOMPARE(prompts.messages,
             QStringList{"Die EDL-Datei ist sehr gro\u00DF (65 MB). Das \u00D6ffnen und Rechnen kann einige "
                         "Sekunden dauern."});
    QVERIFY(prompts.errors.isEmpty());
    QCOMPARE(form.edlPath(), path);
    QCOMPARE(form.eventListing(), QStringList{});
}

// Opening a large file can be cancelled: the window keeps the EDL, listing and table it had.
void TestStrangeInput::largeFileOpenCanBeCancelled()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.edl");
    QVERIFY(MakeSparseFile(path, 40 * 1024 * 1024));

    ScriptedPrompts prompts;
    MainWindow form(
        prompts, [](const QUrl &) { return true; }, QLocale::c());
    form.openEdlFile(kExample);
    form.computeCueTable();
    const QStringList listing = form.eventListing();
    const QStringList rows = rowsOf(form.cueTable());
    form.openEdlFile(path);
    QVERIFY(form.backgroundJobRunning());
    form.cancelBackgroundJob();
    QTRY_VERIFY_WITH_TIMEOUT(!form.backgroundJobRunning(), 60000);
    QCOMPARE(form.edlPath(), kExample);
    QCOMPARE(form.eventListing(), listing);
    QCOMPARE(rowsOf(form.cueTable()), rows);
    QVERIFY(prompts.errors.isEmpty());
}

QTEST_MAIN(TestStrangeInput)
#include "tst_strangeinput.moc"
