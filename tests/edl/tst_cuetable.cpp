/*
 * Runs the example EDL through reading, clean-up and listing, then checks the cue rows that
 * ComputeCueTable derives from that listing and how CueTable shows them as a Qt item model. Each
 * row holds in, out, a duration and the title. A frame rate that cannot be used leaves the first
 * row with its two timecodes only and sets the error.
 */
#include "edl/cleanup.h"
#include "edl/cuetable.h"
#include "edl/edlfile.h"
#include "edl/eventlisting.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace tarvello;

namespace {

// Frame-rate strings are read in this locale, so "0,5" gets past the read while "29.97" is
// refused, as the error rows below expect.
const QLocale kGerman(QLocale::German, QLocale::Germany);

QStringList exampleListing()
{
    return BuildEventListing(CleanHeldLines(ReadEdlLines(TARVELLO_TEST_DATA "/eleven-line-example.edl")))
        .lines;
}

} // namespace

class TestCueTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void computesTheExample()
    {
        // At 25 frames per second, 01:00:05:00 to 01:00:35:12 spans 30 s and 12 frames. The
        // minutes-and-seconds form shows only "00:30", and the 5 s of the second row show as
        // "00:05".
        const CueComputation c = ComputeCueTable(exampleListing(), "25", true, kGerman);
        QVERIFY(!c.failed());
        QCOMPARE(c.rows.size(), 2);
        QCOMPARE(c.rows[0].fields,
                 (QStringList{"01:00:05:00", "01:00:35:12", "00:30", "         SUNRISE THEME.MP3"}));
        QCOMPARE(c.rows[1].fields, (QStringList{"01:00:35:12", "01:00:40:12", "00:05", "         CLIA.WAV"}));
    }

    void modeChangesOnlyTheDuration()
    {
        const CueComputation minSec = ComputeCueTable(exampleListing(), "25", true, kGerman);
        // The false flag gives the full timecode form, "00:00:30:12" for the same span. The loop
        // drops column 2 from both results to prove the other columns do not depend on the mode.
        const CueComputation full = ComputeCueTable(exampleListing(), "25", false, kGerman);
        QCOMPARE(full.rows[0].fields,
                 (QStringList{"01:00:05:00", "01:00:35:12", "00:00:30:12", "         SUNRISE THEME.MP3"}));
        for (int r = 0; r < 2; ++r) {
            QStringList a = minSec.rows[r].fields, b = full.rows[r].fields;
            a.removeAt(2);
            b.removeAt(2);
            QCOMPARE(a, b);
        }
    }

    void aiffTitleKeepsItsExtension()
    {
        const QStringList listing{FormatListingLine(u"01:00:00:00", u"01:00:10:00", u" SONG.AIFF"),
                                  FormatListingLine(u"01:00:10:00", u"01:00:20:00", u" SONG.AIF")};
        // The listing is built directly, so even an .AIF name, which the listing pattern skips,
        // reaches the cue step and keeps its extension in the title.
        const CueComputation c = ComputeCueTable(listing, "25", true, kGerman);
        QCOMPARE(c.rows.size(), 2);
        QCOMPARE(c.rows[0].title(), QString("         SONG.AIFF"));
        QCOMPARE(c.rows[1].title(), QString("         SONG.AIF"));
    }

    void errorBreaksOffTheFirstRow_data()
    {
        QTest::addColumn<QString>("frameRate");
        QTest::addColumn<QString>("message");
        QTest::newRow("dot under German") << "29.97"
                                          << "'29.97' is not a valid floating point value";
        QTest::newRow("zero") << "0"
                              << "'' is not a valid floating point value";
        QTest::newRow("below one") << "0,5"
                                   << "Division by zero";
        QTest::newRow("empty") << ""
                               << "'' is not a valid floating point value";
    }
    // Each bad frame rate still leaves the first row with exactly its two timecodes and no further
    // row, so the error arises while the duration is formed.
    void errorBreaksOffTheFirstRow()
    {
        QFETCH(QString, frameRate);
        QFETCH(QString, message);
        const CueComputation c = ComputeCueTable(exampleListing(), frameRate, true, kGerman);
        QCOMPARE(c.error, message);
        QCOMPARE(c.rows.size(), 1);
        QCOMPARE(c.rows[0].fields, (QStringList{"01:00:05:00", "01:00:35:12"}));
    }

    void emptyListingGivesNoRows()
    {
        const CueComputation c = ComputeCueTable({}, "abc", true, kGerman);
        QVERIFY(!c.failed()); // the frame rate is only read for a row
        QVERIFY(c.rows.isEmpty());
    }

    void modelShowsRowsAndPartialRows()
    {
        CueTable table;
        // The tester checks the model's rules on each change and reports through QtTest, so
        // setRows and clear must announce their row changes correctly.
        QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(table.headerData(2, Qt::Horizontal).toString(), QString("Länge"));
        // "29.97" is refused under the German locale, so only the partial first row arrives, and
        // its duration cell reads as an empty string.
        table.setRows(ComputeCueTable(exampleListing(), "29.97", true, kGerman).rows);
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.data(table.index(0, 1)).toString(), QString("01:00:35:12"));
        QCOMPARE(table.data(table.index(0, 2)).toString(), QString());
        table.clear();
        QCOMPARE(table.rowCount(), 0);
    }
};

QTEST_APPLESS_MAIN(TestCueTable)
#include "tst_cuetable.moc"
