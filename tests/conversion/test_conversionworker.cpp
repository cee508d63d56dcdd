// The open and compute work off the main thread gives what the synchronous calls give, and stops when
// cancelled.

#include "conversion/cleanup.h"
#include "conversion/conversionworker.h"
#include "conversion/edlfile.h"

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
        QCOMPARE(edl.cleanedText, held);
        QCOMPARE(edl.listing.lines, listing.lines);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0), progress.last().at(1)); // the last report is "all done"

        QSignalSpy computed(&worker, &ConversionWorker::computed);
        worker.compute(edl.listing.lines, QStringLiteral("25"), true, QLocale::c());
        QVERIFY(computed.wait(60000));
        const auto result = computed.first().first().value<CueComputation>();
        QCOMPARE(result.rows, cues.rows);
        QCOMPARE(result.error, cues.error);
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

        const QStringList listing = OpenEdlFile(fEdl)->listing.lines;
        reports = 0;
        QVERIFY(!ComputeCueTable(listing, QStringLiteral("25"), true, QLocale::c(), control));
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
#include "test_conversionworker.moc"
