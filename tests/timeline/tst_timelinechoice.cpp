// xmeml and OpenTimelineIO as editing systems write them beyond the plain cut: several sequences in one
// file and the choice of one, offline media named only by its file, times counted at an audio rate, and
// clips that cannot be placed or begin before the timeline: each is read or told, never dropped unseen.

#include "base/errors.h"
#include "common/errorof.h"
#include "timeline/timelinefile.h"

#include <QTest>

using namespace tarvello;

namespace {

const QString kData = QStringLiteral(TARVELLO_TEST_DATA "/timelines/");

// "M A1 Night Drive.wav 107892-125874": kind (M music, U unnamed), track, title and record range of each use.
QStringList describeUses(const MusicTimeline &timeline)
{
    QStringList uses;
    for (const MusicUse &use : timeline.uses)
        uses.append(QStringLiteral("%1 %2 %3 %4-%5")
                        .arg(use.kind == UseKind::Music ? QStringLiteral("M") : QStringLiteral("U"))
                        .arg(use.track, use.workName)
                        .arg(use.record.in)
                        .arg(use.record.out));
    return uses;
}

// "not-placed Song.wav 7": group, clip and line of each warning about a clip or the choice of edit.
QStringList describeNotices(const MusicTimeline &timeline)
{
    using Group = TimelineWarning::Group;
    QStringList notices;
    for (const TimelineWarning &warning : timeline.warnings) {
        if (warning.group() == Group::Rate)
            continue;
        const QString kind = warning.group() == Group::ClipNotPlaced     ? QStringLiteral("not-placed")
                             : warning.group() == Group::ClipBeforeStart ? QStringLiteral("before-start")
                                                                         : QStringLiteral("edit-chosen");
        notices.append(QStringLiteral("%1 %2 %3").arg(kind, warning.clip).arg(warning.line));
    }
    return notices;
}

QByteArray xmemlClips(const QByteArray &clips)
{
    return "<?xml version=\"1.0\"?>\n<xmeml version=\"5\">\n<sequence id=\"s\"><name>Cut</name>\n"
           "<rate><timebase>25</timebase></rate>\n<media><audio><track>\n" +
           clips + "</track></audio></media></sequence></xmeml>\n";
}

// An OTIO timeline at 25 starting at `start` frames, its audio track holding `items` (JSON objects).
QByteArray otioItems(int start, const QByteArray &items)
{
    return "{\"OTIO_SCHEMA\": \"Timeline.1\",\n"
           "\"global_start_time\": {\"rate\": 25, \"value\": " +
           QByteArray::number(start) +
           "},\n\"tracks\": {\"OTIO_SCHEMA\": \"Stack.1\", \"children\": [\n"
           "{\"OTIO_SCHEMA\": \"Track.1\", \"kind\": \"Audio\", \"children\": [\n" +
           items + "]}]}}\n";
}

QByteArray otioClip(const QByteArray &name, int duration)
{
    return "{\"OTIO_SCHEMA\": \"Clip.1\", \"name\": \"" + name +
           "\", \"source_range\": {\"start_time\": "
           "{\"rate\": 25, \"value\": 0}, \"duration\": {\"rate\": 25, \"value\": " +
           QByteArray::number(duration) + "}}}";
}

const QByteArray kTransitionIn =
    "{\"OTIO_SCHEMA\": \"Transition.1\", \"in_offset\": {\"rate\": 25, \"value\": 10}, "
    "\"out_offset\": {\"rate\": 25, \"value\": 0}}";

} // namespace

class TestTimelineChoice : public QObject
{
    Q_OBJECT

private slots:
    // Which sequence is read: the first with a notice naming the others, or the one asked for by the name
    // the list gives it (a name given twice carries its id). A sequence nested in another is no choice.
    void choosesSequence_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("uses");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("none asked: the first, told")
            << ""
            << "Rohschnitt" << QStringList{"M A1 Old Theme.wav 0-100"}
            << QStringList{"edit-chosen Rohschnitt (rough) 0"};
        QTest::newRow("the second by name, its nest flattened")
            << "Feinschnitt"
            << "Feinschnitt" << QStringList{"M A1 New Theme.wav 24-72", "M A1 Inner.wav 100-148"}
            << QStringList{};
        QTest::newRow("a name given twice, by name and id")
            << "Rohschnitt (rough-copy)"
            << "Rohschnitt" << QStringList{"M A1 Copy Theme.wav 0-50"} << QStringList{};
    }
    void choosesSequence()
    {
        QFETCH(QString, sequence);
        const MusicTimeline timeline =
            ReadTimelineFile(kData + "two-sequences.xml", TimelineChoice{sequence});
        QTEST(timeline.title, "title");
        QTEST(describeUses(timeline), "uses");
        QTEST(describeNotices(timeline), "notices");
        QCOMPARE(timeline.sequences,
                 (QStringList{"Rohschnitt (rough)", "Feinschnitt", "Rohschnitt (rough-copy)"}));
        if (sequence.isEmpty()) {
            QCOMPARE(timeline.warnings.size(), 1);
            const TimelineWarning &warning = timeline.warnings.first();
            QCOMPARE(warning.kind, TimelineWarning::Kind::SeveralSequences);
            QCOMPARE(warning.names, timeline.sequences);
        } else {
            QVERIFY(timeline.warnings.isEmpty());
        }
    }

    void unknownSequenceListsTheNames()
    {
        const QString message =
            errorOf([] { ReadTimelineFile(kData + "two-sequences.xml", TimelineChoice{"Final"}); });
        QVERIFY2(message.contains(QLatin1String("two-sequences.xml")) &&
                     message.contains(QLatin1String("\"Final\"")) &&
                     message.contains(QLatin1String("\"Feinschnitt\"")),
                 qPrintable(message));
        // A file of one sequence is read whatever is asked: with several files the choice is for those
        // that hold several.
        const MusicTimeline single =
            ReadTimelineFile(kData + "offline-music-file.xml", TimelineChoice{"Final"});
        QVERIFY(single.sequences.isEmpty());
        QCOMPARE(single.uses.size(), 3);
    }

    // Files as they come: offline media known only by its file's name; times counted in samples.
    void readsAsTheyCome_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("uses");
        QTest::newRow("xmeml offline file names the clip's music")
            << "offline-music-file.xml"
            << "25"
            << QStringList{"M A1 Trailer Theme.wav 900000-900275", "M A1 Trailer Theme.wav 900500-900550",
                           "U A1 Atmo Halle 900600-900700"};
        QTest::newRow("otio at 48000 and 44100 a second") << "audio-rate.otio"
                                                          << "25" << QStringList{"M A1 Score 1M1.wav 50-325"};
    }
    void readsAsTheyCome()
    {
        QFETCH(QString, file);
        const MusicTimeline timeline = ReadTimelineFile(kData + file);
        QTEST(timeline.rate.text(), "rate");
        QTEST(describeUses(timeline), "uses");
        for (const MusicUse &use : timeline.uses)
            QVERIFY2(use.mediaPath.isEmpty() || use.mediaPath.startsWith(u'/'), qPrintable(use.mediaPath));
    }

    void audioRateIsToldNotRefused()
    {
        const MusicTimeline timeline = ReadTimelineFile(kData + "audio-rate.otio");
        QCOMPARE(timeline.warnings.size(), 1);
        QCOMPARE(timeline.warnings.first().kind, TimelineWarning::Kind::OtioAudioRateOnly);
        QCOMPARE(timeline.warnings.first().amount, 48000.0);
        // A frame rate beside the audio rate is the timeline's.
        QByteArray withFrames = otioItems(0, otioClip("Song.wav", 50));
        withFrames.replace("\"rate\": 25, \"value\": 0},\n\"tracks",
                           "\"rate\": 48000, \"value\": 0},\n\"tracks");
        const MusicTimeline framed = ReadTimelineBytes(QStringLiteral("/cuts/a.otio"), withFrames);
        QCOMPARE(framed.rate.text(), QStringLiteral("25"));
        QVERIFY(framed.warnings.isEmpty());
    }

    // A clip that cannot be placed is a notice naming it and its line, and no use; one that begins before
    // the timeline is counted from its start. The uses that can be placed are all there.
    void toldClips_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("uses");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("xmeml end before start")
            << xmemlClips(
                   "<clipitem "
                   "id=\"c1\"><name>Backwards.wav</name><start>200</start><end>100</end></clipitem>\n"
                   "<clipitem id=\"c2\"><name>Kept.wav</name><start>0</start><end>50</end></clipitem>\n")
            << QStringList{"M A1 Kept.wav 0-50"} << QStringList{"not-placed Backwards.wav 6"};
        QTest::newRow("xmeml neither start nor end")
            << xmemlClips(
                   "<clipitem id=\"c1\"><name>Lost.wav</name><start>-1</start><end>-1</end></clipitem>\n")
            << QStringList{} << QStringList{"not-placed Lost.wav 6"};
        QTest::newRow("xmeml nested sequence the file does not hold")
            << xmemlClips("<clipitem id=\"c1\"><name>Nest</name><start>0</start><end>50</end>"
                          "<sequence id=\"gone\"/></clipitem>\n")
            << QStringList{} << QStringList{"not-placed Nest 6"};
        QTest::newRow("otio negative duration")
            << otioItems(0, otioClip("Minus.wav", -50) + ",\n" + otioClip("After.wav", 25))
            << QStringList{"M A1 After.wav 0-25"} << QStringList{"not-placed Minus.wav 5"};
        QTest::newRow("otio clip without any duration")
            << otioItems(0, "{\"OTIO_SCHEMA\": \"Clip.1\", \"name\": \"Endless.wav\"}") << QStringList{}
            << QStringList{"not-placed Endless.wav 5"};
        QTest::newRow("otio transition into the first clip: before the start")
            << otioItems(100, kTransitionIn + ",\n" + otioClip("Opening.wav", 50))
            << QStringList{"M A1 Opening.wav 100-150"} << QStringList{"before-start Opening.wav 6"};
    }
    void toldClips()
    {
        QFETCH(QByteArray, bytes);
        const MusicTimeline timeline = ReadTimelineBytes(QStringLiteral("/cuts/told"), bytes);
        QTEST(describeUses(timeline), "uses");
        QTEST(describeNotices(timeline), "notices");
        for (const TimelineWarning &warning : timeline.warnings)
            QCOMPARE(warning.file, QStringLiteral("/cuts/told"));
    }

    // A nested sequence placed twice tells its broken clip once.
    void nestedClipToldOnce()
    {
        const QByteArray nest =
            "<sequence id=\"n\"><rate><timebase>25</timebase></rate><media><audio><track>"
            "<clipitem id=\"bad\"><name>Bad.wav</name><start>9</start><end>3</end></clipitem>"
            "</track></audio></media></sequence>";
        const MusicTimeline timeline = ReadTimelineBytes(
            QStringLiteral("/cuts/nest.xml"),
            xmemlClips("<clipitem><start>0</start><end>10</end>" + nest +
                       "</clipitem>\n"
                       "<clipitem><start>10</start><end>20</end><sequence id=\"n\"/></clipitem>\n"));
        QCOMPARE(describeNotices(timeline), QStringList{"not-placed Bad.wav 6"});
    }
};

QTEST_GUILESS_MAIN(TestTimelineChoice)
#include "tst_timelinechoice.moc"
