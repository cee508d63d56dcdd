/*
 * Tests the timeline's time arithmetic and cue joining as data-driven QTest cases: exact fractions
 * from doubles, frame rates from fps values, timecode labels to frames and back (drop-frame
 * included), real seconds begun, and the merge of track uses into cues. Each `_data` slot builds a
 * table of rows and its twin slot fetches one row at a time. The helpers `rate` and `use` build
 * the inputs. `use` fills only the fields that joining reads.
 */
#include "timeline/fraction.h"
#include "timeline/musiccues.h"
#include "timeline/musictimeline.h"
#include "timeline/workkey.h"

#include <QTest>

using namespace tarvello;

namespace {

// Dereferences the optional without a check, so callers may pass only rates that `fromFps`
// accepts; `refusedRates` lists values it turns down.
TimelineRate rate(double fps, bool dropFrame = false)
{
    return *TimelineRate::fromFps(fps, dropFrame);
}

// Sets both `clip` and `workName` to `title`, so the cue key comes from the title as written. `in`
// and `out` are record frames, with `out` exclusive, as the abutting and zero-length rows show.
MusicUse use(const QString &title, const QString &track, qint64 in, qint64 out, UseKind kind = UseKind::Music)
{
    MusicUse u;
    u.clip = title;
    u.workName = title;
    u.track = track;
    u.record.in = in;
    u.record.out = out;
    u.kind = kind;
    return u;
}

} // namespace

class TestMusicTimeline : public QObject
{
    Q_OBJECT

private slots:
    // A number read as a double stands for the fraction a file meant: the rates of the NTSC family come
    // out exact, so times at them meet the timeline's frames without drift.
    void fractionNear_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("num");
        QTest::addColumn<qint64>("den");
        QTest::newRow("whole") << 86400.0 << qint64(86400) << qint64(1);
        // 23.976 is the decimal 23976/1000, reduced to 2997/125. It is not snapped to 24000/1001,
        // which only `TimelineRate::fromFps` does.
        QTest::newRow("23.976 as written") << 23.976 << qint64(2997) << qint64(125);
        QTest::newRow("24000/1001 as a double") << 24000.0 / 1001 << qint64(24000) << qint64(1001);
        QTest::newRow("30000/1001 as a double") << 30000.0 / 1001 << qint64(30000) << qint64(1001);
        QTest::newRow("negative half") << -0.5 << qint64(-1) << qint64(2);
        QTest::newRow("a frame at 24000/1001 in seconds") << 1001.0 / 24000 << qint64(1001) << qint64(24000);
        QTest::newRow("no small fraction: last convergent with a denominator up to a million")
            << 0.1234567891234 << qint64(10) << qint64(81);
    }
    void fractionNear()
    {
        QFETCH(double, value);
        QFETCH(qint64, num);
        QFETCH(qint64, den);
        const Fraction near = FractionNear(value);
        QCOMPARE(qint64(near.num), num);
        QCOMPARE(qint64(near.den), den);
    }
    void fractionNearRefusesWhatIsNoTime()
    {
        // Infinity and 1e30 throw rather than return a fraction, so no caller gets a time whose
        // numerator cannot hold the value.
        QVERIFY_THROWS_EXCEPTION(Fraction::TimeOverflow, FractionNear(qInf()));
        QVERIFY_THROWS_EXCEPTION(Fraction::TimeOverflow, FractionNear(1e30));
    }
    void exactRates_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<qint64>("numerator");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<bool>("keptDropFrame");
        QTest::addColumn<QString>("text");
        QTest::newRow("25") << 25.0 << false << qint64(25) << qint64(1) << false << "25";
        // Unlike `FractionNear`, a rate near the NTSC family snaps to the /1001 form, so 23.976
        // becomes 24000/1001.
        QTest::newRow("23.976") << 23.976 << false << qint64(24000) << qint64(1001) << false << "23.976";
        QTest::newRow("29.97 drop") << 29.97 << true << qint64(30000) << qint64(1001) << true << "29.97 DF";
        QTest::newRow("59.94") << 59.94 << false << qint64(60000) << qint64(1001) << false << "59.94";
        QTest::newRow("drop at 25 is ignored") << 25.0 << true << qint64(25) << qint64(1) << false << "25";
        // 12.5 is expected unreduced as 12500/1000, not 25/2, because the numerator and
        // denominator are compared field by field.
        QTest::newRow("odd rate") << 12.5 << false << qint64(12500) << qint64(1000) << false << "12.5";
    }
    void exactRates()
    {
        QFETCH(double, fps);
        QFETCH(bool, dropFrame);
        const std::optional<TimelineRate> r = TimelineRate::fromFps(fps, dropFrame);
        QVERIFY(r);
        QTEST(r->numerator, "numerator");
        QTEST(r->denominator, "denominator");
        QTEST(r->dropFrame, "keptDropFrame");
        QTEST(r->text(), "text");
    }

    void refusedRates()
    {
        // Zero, negative, far too large and NaN rates all give an empty optional rather than a
        // rate.
        QVERIFY(!TimelineRate::fromFps(0));
        QVERIFY(!TimelineRate::fromFps(-25));
        QVERIFY(!TimelineRate::fromFps(1e9));
        QVERIFY(!TimelineRate::fromFps(std::nan("")));
    }

    // Labels to frame numbers and back, at the minute boundaries where drop-frame labels skip numbers.
    void timecodeLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("fps");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<qint64>("frame");
        QTest::newRow("25 one hour") << "01:00:00:00" << 25.0 << false << qint64(90000);
        QTest::newRow("29.97 NDF ten minutes") << "00:10:00:00" << 29.97 << false << qint64(18000);
        // At 30 labels a second, minute 0 ends at frame 60*30-1 = 1799. The next label is ;02
        // because ;00 and ;01 are skipped at each minute except every tenth.
        QTest::newRow("29.97 DF last of minute 0") << "00:00:59;29" << 29.97 << true << qint64(1799);
        QTest::newRow("29.97 DF first of minute 1") << "00:01:00;02" << 29.97 << true << qint64(1800);
        // Nine skipping minutes drop two labels each: 18000-18 = 17982.
        QTest::newRow("29.97 DF minute 10 keeps 00") << "00:10:00;00" << 29.97 << true << qint64(17982);
        // One hour is six ten-minute blocks: 6*17982 = 107892.
        QTest::newRow("29.97 DF one hour") << "01:00:00;00" << 29.97 << true << qint64(107892);
        // At 59.94 four labels are skipped, so frame 60*60 = 3600 reads ;04.
        QTest::newRow("59.94 DF first of minute 1") << "00:01:00;04" << 59.94 << true << qint64(3600);
    }
    void timecodeLabels()
    {
        QFETCH(QString, label);
        QFETCH(double, fps);
        QFETCH(bool, dropFrame);
        QFETCH(qint64, frame);
        const TimelineRate r = rate(fps, dropFrame);
        // Checks both directions, so a row fails if either the parse or the format disagrees.
        QCOMPARE(TimecodeLabelToFrame(label, r), std::optional<qint64>(frame));
        QCOMPARE(FrameToTimecodeLabel(frame, r), label);
    }

    // Before 00:00:00:00 the clock counts back from 24 hours; no label carries a minus sign.
    void labelsBeforeZero_data()
    {
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<double>("fps");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<QString>("label");
        QTest::newRow("25: ten seconds before") << qint64(-250) << 25.0 << false << "23:59:50:00";
        QTest::newRow("25: one frame before") << qint64(-1) << 25.0 << false << "23:59:59:24";
        QTest::newRow("29.97 DF: one frame before") << qint64(-1) << 29.97 << true << "23:59:59;29";
        // Minus 17982 frames is exactly ten drop-frame minutes, so the label lands on a whole
        // minute: 24:00:00 less ten minutes.
        QTest::newRow("29.97 DF: ten minutes before") << qint64(-17982) << 29.97 << true << "23:50:00;00";
    }
    void labelsBeforeZero()
    {
        QFETCH(qint64, frame);
        QFETCH(double, fps);
        QFETCH(bool, dropFrame);
        QTEST(FrameToTimecodeLabel(frame, rate(fps, dropFrame)), "label");
    }

    void badLabels()
    {
        // Frame 25 is out of range at 25 fps, where frames run 0 to 24.
        QVERIFY(!TimecodeLabelToFrame(u"00:00:00:25", rate(25)));
        QVERIFY(!TimecodeLabelToFrame(u"00:61:00:00", rate(25)));
        // Each field must have two digits; a one-digit hour is refused.
        QVERIFY(!TimecodeLabelToFrame(u"0:00:00:00", rate(25)));
        QVERIFY(!TimecodeLabelToFrame(u"00:00:00:0x", rate(25)));
    }

    // Real time in seconds begun: ten minutes of drop-frame labels are ten minutes, of non-drop labels at
    // 29.97 ten minutes and 0.6 s; a single frame counts as one second.
    void secondsBegun_data()
    {
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<double>("fps");
        QTest::addColumn<bool>("dropFrame");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("nothing") << qint64(0) << 25.0 << false << qint64(0);
        QTest::newRow("one frame") << qint64(1) << 25.0 << false << qint64(1);
        QTest::newRow("exactly 30 s at 25") << qint64(750) << 25.0 << false << qint64(30);
        // 751 frames at 25 fps are 30.04 s, so the count rounds up to 31.
        QTest::newRow("30 s and a frame") << qint64(751) << 25.0 << false << qint64(31);
        // 17982 * 1001 / 30000 = 599.9982 s, which rounds up to 600.
        QTest::newRow("29.97 DF ten minutes") << qint64(17982) << 29.97 << true << qint64(600);
        // 18000 * 1001 / 30000 = 600.6 s, which rounds up to 601.
        QTest::newRow("29.97 NDF ten minutes of labels") << qint64(18000) << 29.97 << false << qint64(601);
        // `rate` snaps 23.976 to 24000/1001: 14400 * 1001 / 24000 = 600.6 s, so 601.
        QTest::newRow("23.976 ten minutes of labels") << qint64(14400) << 23.976 << false << qint64(601);
    }
    void secondsBegun()
    {
        QFETCH(qint64, frames);
        QFETCH(double, fps);
        QFETCH(bool, dropFrame);
        QTEST(SecondsBegun(frames, rate(fps, dropFrame)), "seconds");
    }

    // One cue per continuous use of a work, whatever the tracks.
    void joinUses_data()
    {
        QTest::addColumn<QList<MusicUse>>("uses");
        QTest::addColumn<QList<QList<qint64>>>("cues"); // in, out per cue
        QTest::newRow("stereo pair is one cue")
            << QList<MusicUse>{use("SONG.WAV", "A1", 100, 200), use("SONG.WAV", "A2", 100, 200)}
            << QList<QList<qint64>>{{100, 200}};
        QTest::newRow("abutting pieces are one cue")
            << QList<MusicUse>{use("SONG.WAV", "A1", 100, 200), use("SONG.WAV", "A1", 200, 300)}
            << QList<QList<qint64>>{{100, 300}};
        QTest::newRow("a gap of one frame starts a new cue")
            << QList<MusicUse>{use("SONG.WAV", "A1", 100, 200), use("SONG.WAV", "A1", 201, 300)}
            << QList<QList<qint64>>{{100, 200}, {201, 300}};
        // The second name differs in case and has a trailing space, yet it joins. Its range 25-80
        // overlaps 0-50, so the cue runs 0-80.
        QTest::newRow("case never splits a work")
            << QList<MusicUse>{use("Nachtfahrt.mp3", "A1", 0, 50), use("NACHTFAHRT.MP3 ", "A2", 25, 80)}
            << QList<QList<qint64>>{{0, 80}};
        QTest::newRow("composed and decomposed accents never split a work")
            << QList<MusicUse>{use("CAF\u00C9 DEL MAR.MP3", "A1", 0, 250),
                               use("CAFE\u0301 DEL MAR.MP3", "A1", 250, 500)}
            << QList<QList<qint64>>{{0, 500}};
        // An `in` equal to `out` is empty and makes no cue. The next use, starting at the same
        // frame, stands alone.
        QTest::newRow("zero-length use is no cue")
            << QList<MusicUse>{use("OUTGOING.WAV", "A1", 300, 300), use("SONG.WAV", "A1", 300, 400)}
            << QList<QList<qint64>>{{300, 400}};
        QTest::newRow("not music and unnamed are no cue")
            << QList<MusicUse>{use("TAKE 12", "A1", 0, 100, UseKind::Unnamed),
                               use("DIALOG.WAV", "A2", 0, 100, UseKind::NotMusic)}
            << QList<QList<qint64>>{};
        // Input order is B then A; cues come out sorted by `in`, and different works never merge
        // even when they overlap.
        QTest::newRow("two works overlapping stay apart, ordered by in")
            << QList<MusicUse>{use("B.WAV", "A1", 50, 150), use("A.WAV", "A3", 0, 100)}
            << QList<QList<qint64>>{{0, 100}, {50, 150}};
    }
    void joinUses()
    {
        QFETCH(QList<MusicUse>, uses);
        QFETCH(QList<QList<qint64>>, cues);
        MusicTimeline timeline;
        timeline.uses = uses;
        const QList<MusicCue> joined = JoinUsesIntoCues(timeline);
        QList<QList<qint64>> ranges;
        for (const MusicCue &cue : joined) {
            ranges.append({cue.record.in, cue.record.out});
            // `cue.uses` holds indices into `timeline.uses`. Each indexed use must lie inside the
            // cue's range and have the cue's work key.
            for (qsizetype u : cue.uses) {
                QVERIFY(uses[u].record.in >= cue.record.in && uses[u].record.out <= cue.record.out);
                QCOMPARE(WorkKey(uses[u].workName), cue.key);
            }
        }
        QCOMPARE(ranges, cues);
    }

    void minutesSeconds()
    {
        QCOMPARE(MinutesSecondsText(0), QStringLiteral("00:00"));
        QCOMPARE(MinutesSecondsText(65), QStringLiteral("01:05"));
        // Minutes do not roll into hours: 3725 s = 62*60 + 5.
        QCOMPARE(MinutesSecondsText(3725), QStringLiteral("62:05"));
    }
};

// Runs the slots with a `QCoreApplication` and no GUI.
QTEST_GUILESS_MAIN(TestMusicTimeline)
#include "tst_musictimeline.moc"
