// The open and compute work off the main thread gives what the synchronous calls give, and stops when
// cancelled.

#include "edl/cleanup.h"
#include "edl/conversionworker.h"
#include "edl/edlfile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

// An EDL of many events: the corpus example repeated, so it spans many blocks.
QString writeLargeEdl(const QTemporaryDir &dir)
{
    QFile example(QStringLiteral(TARVELLO_TEST_DATA "/eleven-line-example.edl"));
    if (!example.open(QIODevice::ReadOnly))
        return {};
    const QByteArray one = example.readAll();
    const QString path = dir.filePath(QStringLiteral("large.edl"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(one.repeated(4000)) <= 0)
        return {};
    return path;
}

} // namespace

class TestConversionWorker : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fDir;
    QString fEdl;

private Q_SLOTS:
    void initTestCase()
    {
        fEdl = writeLargeEdl(fDir);
        QVERIFY(!fEdl.isEmpty());
    }

    void workerGivesTheSynchronousResults()
    {
        QString held = ReadEdlText(fEdl);
        CleanEdlText(held);
        const EventListingResult listing = BuildEventListingFromText(held);
        const CueComputation cues = ComputeCueTable(listing.lines, QStringLiteral("25"), true, QLocale::c());
        QVERIFY(listing.lines.size() > 1000);

        ConversionWorker worker;
        QSignalSpy opened(&worker, &ConversionWorker::opened);
        QSignalSpy progress(&worker, &ConversionWorker::progress);
        worker.open(fEdl);
        QVERIFY(worker.isBusy());
        QVERIFY(opened.wait(60000));
        QVERIFY(!worker.isBusy());
        const auto edl = opened.first().first().value<OpenedEdl>();
        QCOMPARE(edl.cleanedText.toString(), held);
        QCOMPARE(edl.listing.toStringList(), listing.lines);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0), progress.last().at(1)); // the last report is "all done"

        QSignalSpy computed(&worker, &ConversionWorker::computed);
        worker.compute(edl.listing, QStringLiteral("25"), true, QLocale::c());
        QVERIFY(computed.wait(60000));
        const auto result = computed.first().first().value<CueRowsComputation>();
        QCOMPARE(result.rows.toList(), cues.rows);
        QCOMPARE(result.error, cues.error);

        // A cancelled open dialog cleans the held text once more, here too off the main thread.
        CleanEdlText(held);
        const EventListingResult again = BuildEventListingFromText(held);
        QSignalSpy relisted(&worker, &ConversionWorker::opened);
        worker.relist(edl.cleanedText);
        QVERIFY(relisted.wait(60000));
        const auto second = relisted.first().first().value<OpenedEdl>();
        QCOMPARE(second.cleanedText.toString(), held);
        QCOMPARE(second.listing.toStringList(), again.lines);
    }

    void cleanAndListAgain_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("cleanedAgain");
        // QStringLiteral: a U+FEFF at the start of a plain string literal would be dropped as a byte-order
        // mark.
        QTest::addRow("text brought together by the first clean-up")
            << QStringLiteral("XAUDY\r\n") << QStringLiteral("XY\r\n");
        QTest::addRow("a leading U+FEFF stays text")
            << QStringLiteral("\uFEFFXAUDY\r\n") << QStringLiteral("\uFEFFXY\r\n");
        QTest::addRow("U+FEFF alone on the first line")
            << QStringLiteral("\uFEFF\r\n") << QStringLiteral("\uFEFF\r\n");
        QTest::addRow("umlauts and a character beyond U+FFFF")
            << QStringLiteral("\u00C4AUD\U0001F3B5\r\n") << QStringLiteral("\u00C4\U0001F3B5\r\n");
        QTest::addRow("nothing held") << ""
                                      << "";
    }

    void cleanAndListAgain()
    {
        QFETCH(QString, held);
        QFETCH(QString, cleanedAgain);
        QString whole = held;
        QVERIFY(HeldText::fromUtf8(held.toUtf8()).toString() == held);
        CleanEdlText(whole);
        QCOMPARE(whole, cleanedAgain); // what cleaning the whole text again gives
        const std::optional<OpenedEdl> edl = CleanAndListAgain(HeldText::fromUtf8(held.toUtf8()));
        QVERIFY(edl);
        QCOMPARE(edl->cleanedText.toString(), cleanedAgain);
        QCOMPARE(edl->listing.toStringList(), BuildEventListingFromText(cleanedAgain).lines);
    }

    void largeHeldTextIsKeptAndCleanedAgain()
    {
        // Beyond 16 MB the held text is kept compressed, a chunk at a time: it must read back the same,
        // and its second clean-up must equal the whole text's.
        QString block = ReadEdlText(fEdl);
        CleanEdlText(block);
        HeldText held;
        QString whole;
        while (whole.size() < 18 * 1024 * 1024) {
            held.append(block);
            whole += block;
        }
        QCOMPARE(held.size(), whole.toUtf8().size());
        QVERIFY(held.toString() == whole);
        const std::optional<OpenedEdl> again = CleanAndListAgain(held);
        QVERIFY(again);
        CleanEdlText(whole);
        QVERIFY(again->cleanedText.toString() == whole);
        QCOMPARE(again->listing.toStringList(), BuildEventListingFromText(whole).lines);
    }

    void compactRowsEqualTheListRows_data()
    {
        QTest::addColumn<QString>("frameRate");
        QTest::addColumn<bool>("withoutFrames");
        QTest::addRow("25, minutes and seconds") << "25" << true;
        QTest::addRow("24, full timecode") << "24" << false;
        QTest::addRow("29.97 read by the C locale") << "29.97" << false;
        QTest::addRow("unreadable rate breaks off the first row") << "abc" << true;
    }

    void compactRowsEqualTheListRows()
    {
        QFETCH(QString, frameRate);
        QFETCH(bool, withoutFrames);
        const std::optional<OpenedEdl> edl = OpenEdlFile(fEdl);
        QVERIFY(edl && edl->listing.size() > 1000);
        const CueComputation list =
            ComputeCueTable(edl->listing.toStringList(), frameRate, withoutFrames, QLocale::c());
        const std::optional<CueRowsComputation> compact =
            ComputeCueRows(edl->listing, frameRate, withoutFrames, QLocale::c());
        QVERIFY(compact);
        QCOMPARE(compact->rows.toList(), list.rows);
        QCOMPARE(compact->error, list.error);
        QCOMPARE(CueRows(list.rows).toList(), list.rows); // rows given as strings keep their text too
    }

    void readErrorArrivesAsFailed()
    {
        ConversionWorker worker;
        QSignalSpy failed(&worker, &ConversionWorker::failed);
        worker.open(fDir.filePath(QStringLiteral("missing.edl")));
        QVERIFY(failed.wait(60000));
        QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("Cannot open file")));
    }

    void cancelStopsAtTheNextBlock()
    {
        // Cancelled after the first block: nothing more is decoded and no result is made.
        int reports = 0;
        JobControl control;
        control.progress = [&](qint64, qint64) { ++reports; };
        control.cancelled = [&] { return reports > 0; };
        QVERIFY(!OpenEdlFile(fEdl, control));
        QCOMPARE(reports, 1);

        const ListingText listing = OpenEdlFile(fEdl)->listing;
        reports = 0;
        QVERIFY(!ComputeCueRows(listing, QStringLiteral("25"), true, QLocale::c(), control));
        QCOMPARE(reports, 1);
    }

    void cancelledJobSendsOnlyCancelled()
    {
        ConversionWorker worker;
        QSignalSpy opened(&worker, &ConversionWorker::opened);
        QSignalSpy cancelled(&worker, &ConversionWorker::cancelled);
        worker.open(fEdl);
        worker.cancel();
        QVERIFY(cancelled.wait(60000) || !opened.isEmpty());
        // A job that finished before the cancel arrived may still report its result, never both.
        QCOMPARE(opened.size() + cancelled.size(), 1);
    }

    void replacedOrDestroyedJobIsQuiet()
    {
        QSignalSpy *opened = nullptr;
        {
            ConversionWorker worker;
            opened = new QSignalSpy(&worker, &ConversionWorker::opened);
            worker.open(fEdl);
            worker.open(fEdl); // the first job is dropped
            QVERIFY(opened->wait(60000));
            QCOMPARE(opened->size(), 1);
            worker.open(fEdl); // destroyed while running: the destructor waits for the thread
        }
        QTest::qWait(50);
        QCOMPARE(opened->size(), 1);
        delete opened;
    }
};

QTEST_GUILESS_MAIN(TestConversionWorker)
#include "tst_conversionworker.moc"
