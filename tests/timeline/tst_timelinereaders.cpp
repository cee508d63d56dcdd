/*
 * Tests the timeline readers end to end. Each case reads a cut from the test data folder, from a
 * temporary bundle or from bytes in memory. It then checks the MusicTimeline that comes back
 * (format, rate, uses, warnings, project names) or the error text errorOf gives for a refused
 * input. describeUses and describeCues turn the uses, and the cues JoinUsesIntoCues joins from
 * them, into short strings, so each expectation compares whole lists. Smaller parts are tested on
 * their own: FCPXML time parsing and time maps, media URLs turned into paths, and format detection
 * from a file's first bytes.
 */
#include "base/errors.h"
#include "common/errorof.h"
#include "timeline/fcpxmltime.h"
#include "timeline/fraction.h"
#include "timeline/mediaurl.h"
#include "timeline/musiccues.h"
#include "timeline/musictimeline.h"
#include "timeline/timelinefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

// TARVELLO_TEST_DATA must expand to a string literal, as it is joined to the next literal at
// compile time. Every data file below is named relative to this folder, which ends in a slash.
const QString kData = QStringLiteral(TARVELLO_TEST_DATA "/timelines/");

// Gives one letter per use kind for describeUses. A value outside the listed enumerators falls
// through to an empty string, which leaves a double space in the description.
QString kindLetter(UseKind kind)
{
    switch (kind) {
    case UseKind::Music:
        return QStringLiteral("M");
    case UseKind::Unnamed:
        return QStringLiteral("U");
    case UseKind::NotMusic:
        return QStringLiteral("N");
    case UseKind::Declared:
        return QStringLiteral("D");
    case UseKind::SyncMark:
        return QStringLiteral("S");
    }
    return {};
}

// "M A1 Night Drive.wav 107892-125874": kind, track, title and record range of each use.
QStringList describeUses(const MusicTimeline &timeline)
{
    QStringList uses;
    for (const MusicUse &use : timeline.uses)
        uses.append(QStringLiteral("%1 %2 %3 %4-%5")
                        .arg(kindLetter(use.kind), use.track, use.workName)
                        .arg(use.record.in)
                        .arg(use.record.out));
    return uses;
}

// "track_08.wav 153-351": title and record range of each cue.
QStringList describeCues(const MusicTimeline &timeline)
{
    QStringList cues;
    // Cues come from JoinUsesIntoCues, not from the uses directly, so a timeline with uses but no
    // music gives an empty list, as publicSamples expects of fcpx_example.fcpxml.
    for (const MusicCue &cue : JoinUsesIntoCues(timeline))
        cues.append(QStringLiteral("%1 %2-%3").arg(cue.workName).arg(cue.record.in).arg(cue.record.out));
    return cues;
}

// Sequence `level` holds two clips of sequence level + 1, down to one music clip: 2^levels placements.
QByteArray doublingSequences(int level, int levels)
{
    const QByteArray id = "s" + QByteArray::number(level);
    // The deepest level is a plain sequence with one named clip and no rate element; ids run s0,
    // s1 and so on down to it.
    if (level == levels)
        return "<sequence id=\"" + id +
               "\"><media><audio><track><clipitem><name>x.wav</name><start>0</start>"
               "<end>10</end></clipitem></track></audio></media></sequence>";
    // Every other level writes the next level's definition once, inside its first clip, and refers
    // to it by id from its second clip. The text therefore grows by one sequence per level while
    // placements double: doublingSequences(0, 24) stands for 2^24 = 16,777,216 clips.
    const QByteArray inner = "s" + QByteArray::number(level + 1);
    return "<sequence id=\"" + id +
           "\"><rate><timebase>25</timebase></rate><media><audio><track>"
           "<clipitem><start>0</start><end>10</end>" +
           doublingSequences(level + 1, levels) +
           "</clipitem>"
           "<clipitem><start>0</start><end>10</end><sequence id=\"" +
           inner +
           "\"/></clipitem>"
           "</track></audio></media></sequence>";
}

} // namespace

// Each private slot is run by QTest, and each *_data slot supplies the rows for the slot of the
// same name without the suffix.
class TestTimelineReaders : public QObject
{
    Q_OBJECT

private slots:
    // Each small file shows one rule; the uses are compared whole, so a use too many shows as well.
    void readsUses_data()
    {
        // The rate column holds rate.text(), such as "29.97 DF" or "25", so the way a reader names
        // the rate is checked as well as its value.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("uses");
        // One hour of drop-frame timecode at 29.97 is 108000 nominal frames, less 2 labels in each
        // minute not divisible by ten, which is 2 × 54 = 108. So 01:00:00;00 is frame 107892,
        // where the expected use begins.
        QTest::newRow("xmeml 29.97 drop frame from 01:00:00;00")
            << "ntsc-2997-drop-frame.xml"
            << "xmeml"
            << "29.97 DF" << QStringList{"M A1 Night Drive.wav 107892-125874"};
        QTest::newRow("xmeml file by id, titled by its file")
            << "windows-path.xml"
            << "xmeml"
            << "25"
            << QStringList{"M A1 Küste Opening Theme.aif 50-300", "M A1 Küste Opening Theme.aif 400-450"};
        // The two expected uses overlap by 20 frames, 90-110, so the span of the transition counts
        // for both songs.
        QTest::newRow("xmeml -1 beside a transition")
            << "transition-between-music.xml"
            << "xmeml"
            << "25" << QStringList{"M A1 First Song.mp3 0-110", "M A1 Second Song.mp3 90-200"};
        // Only Kept.wav is expected, so neither the disabled clip nor any clip on the disabled
        // track may give a use.
        QTest::newRow("xmeml disabled clip and track") << "disabled-clip-and-track.xml"
                                                       << "xmeml"
                                                       << "24" << QStringList{"M A1 Kept.wav 0-48"};
        QTest::newRow("xmeml nested sequence offset and trims")
            << "nested-sequence.xml"
            << "xmeml"
            << "25" << QStringList{"M A1 Inner Score.wav 900100-900130"};
        // The first use has kind N: a dialogue clip is still listed as a use, only not as music.
        QTest::newRow("fcpxml music role on a lane, dialogue not music")
            << "connected-music-on-lane.fcpxml"
            << "fcpxml"
            << "25" << QStringList{"N A1 Interview 90000-90750", "M A2 Score Cue 3 90125-90375"};
        QTest::newRow("fcpxml compound clip trimmed")
            << "compound-clip.fcpxml"
            << "fcpxml"
            << "24" << QStringList{"M A1 Theme A.wav 120-264", "M A1 Theme B.wav 264-312"};
        QTest::newRow("fcpxml transition at 29.97, disabled clip")
            << "transition-and-disabled.fcpxml"
            << "fcpxml"
            << "29.97" << QStringList{"M A1 Song One.mp3 0-330", "M A1 Song Two.mp3 270-600"};
        // The expected ranges overlap by 50 frames, 500-550, so the record ranges follow the audio
        // and not the picture cut.
        QTest::newRow("fcpxml split edits: audio before and after the picture")
            << "split-edit.fcpxml"
            << "fcpxml"
            << "25" << QStringList{"M A1 Theme.wav 200-550", "M A1 Outro.wav 500-575"};
        QTest::newRow("fcpxml retimed: source times mapped, record range kept")
            << "retimed-clip.fcpxml"
            << "fcpxml"
            << "25" << QStringList{"M A1 Slow Score.wav 200-500", "M A1 Fast Cue.wav 500-625"};
        // Song A and Song B overlap at 86452-86464 across the transition, while the disabled clip
        // gives nothing.
        QTest::newRow("otio transition, disabled, other rate")
            << "transition-disabled-other-rate.otio"
            << "otio"
            << "24"
            << QStringList{"M A1 Song A.wav 86410-86464", "M A1 Song B.wav 86452-86506",
                           "M A1 Half Rate.wav 86530-86554"};
        QTest::newRow("otio nested stack")
            << "nested-stack.otio"
            << "otio"
            << "24" << QStringList{"M A1 Inner.wav 24-48", "M A1 After.wav 48-72"};
    }
    // Besides the row's values, the timeline must keep the path exactly as it was passed in.
    void readsUses()
    {
        QFETCH(QString, file);
        const MusicTimeline timeline = ReadTimelineFile(kData + file);
        QTEST(timeline.format, "format");
        QTEST(timeline.rate.text(), "rate");
        QTEST(describeUses(timeline), "uses");
        QCOMPARE(timeline.file, kData + file);
    }

    // Each use keeps where it came from: the media path written in the file, the id of its clip
    // element as event, and a source line greater than zero.
    void mediaPathsFromTheFile()
    {
        const MusicTimeline windows = ReadTimelineFile(kData + "windows-path.xml");
        QCOMPARE(windows.uses.at(0).mediaPath, QStringLiteral("D:/Musik/Küste Opening Theme.aif"));
        QCOMPARE(windows.uses.at(0).event, QStringLiteral("clip-1"));
        QVERIFY(windows.uses.at(0).line > 0);
        const MusicTimeline nested = ReadTimelineFile(kData + "nested-stack.otio");
        // An OTIO media reference relative to the timeline is resolved against the timeline's
        // folder and compared in QDir::cleanPath form.
        QCOMPARE(nested.uses.at(1).mediaPath, QDir::cleanPath(kData + "After.wav"));
    }

    // JSON as any writer may give it: keys in any order, metadata of every kind of value, escapes, a clip
    // timed by its media's available range.
    void otioJsonAsWritten()
    {
        // The expected title holds quotes and a character beyond U+FFFF, built with fromUtf8, so
        // any escape decoded wrongly makes the comparison fail.
        const MusicTimeline timeline = ReadTimelineFile(kData + "keys-in-any-order-and-escapes.otio");
        QCOMPARE(describeUses(timeline),
                 QStringList{QString::fromUtf8("M A1 Küste \"Live\" \U0001F3B5.wav 24-72")});
        QCOMPARE(timeline.uses.at(0).mediaPath, QString::fromUtf8("/m/Küste.wav"));
    }

    // The clip time at which a source time plays, through a retimed clip's points: "clip time:source time".
    void timeMapClipTime_data()
    {
        // Traces of the rows, all in source-to-clip direction. Half speed: source gains 10s over
        // 20s of clip, so source 4s plays at clip 8. Ramp: source 20s lies in the second segment,
        // which runs at half speed, so clip 10 + 10/2 = 15. Reverse: source runs 10 to 0 over clip
        // 0 to 10, so 7s plays at clip 3. Freeze: source 5s is held from clip 5 to 8, so source 6s
        // comes at clip 9. Past the last point: speed 2 continues, so 10 + (30 − 20)/2 = 15.
        // Before the first point: 4 + (4 − 8)/2 = 2.
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("clip");
        // With a single point the clip runs at normal speed from it: 10 + (6 − 4) = 12.
        QTest::newRow("one point: normal speed from it") << QStringList{"10s:4s"} << "6s"
                                                         << "12";
        QTest::newRow("half speed") << QStringList{"0s:0s", "20s:10s"} << "4s"
                                    << "8";
        QTest::newRow("ramp: the second segment") << QStringList{"0s:0s", "10s:10s", "20s:30s"} << "20s"
                                                  << "15";
        QTest::newRow("reverse") << QStringList{"0s:10s", "10s:0s"} << "7s"
                                 << "3";
        QTest::newRow("freeze frame, then on") << QStringList{"0s:0s", "5s:5s", "8s:5s", "10s:7s"} << "6s"
                                               << "9";
        QTest::newRow("past the last point at its speed") << QStringList{"0s:0s", "10s:20s"} << "30s"
                                                          << "15";
        QTest::newRow("before the first point at its speed") << QStringList{"4s:8s", "10s:20s"} << "4s"
                                                             << "2";
        QTest::newRow("rational times") << QStringList{"0s:0s", "1001/1000s:2002/1000s"} << "1s"
                                        << "1/2";
    }
    void timeMapClipTime()
    {
        QFETCH(QStringList, points);
        QFETCH(QString, source);
        // Each point text is split at the colon into clip time and source time, added in row
        // order. Every text must parse, since the parse results are dereferenced directly.
        FcpxmlTimeMap map;
        for (const QString &point : points)
            map.add(*ParseFcpxmlTime(point.section(u':', 0, 0)), *ParseFcpxmlTime(point.section(u':', 1, 1)));
        // clipTime counts its steps into this variable; in every row the count ends equal to the
        // number of points, which the last line checks.
        qint64 steps = 0;
        const Fraction clip = map.clipTime(ParseFcpxmlTime(source)->fraction(), steps);
        // A whole result prints as its numerator and any other as num/den, so the "1/2" of the
        // rational row also shows that the fraction comes back reduced.
        const QString text = clip.den == 1
                                 ? QString::number(qint64(clip.num))
                                 : QStringLiteral("%1/%2").arg(qint64(clip.num)).arg(qint64(clip.den));
        QTEST(text, "clip");
        QCOMPARE(steps, points.size());
    }

    // /base stands for the timeline's folder, and only relative paths are joined to it. file URLs
    // on localhost or with an empty host become local paths, with percent escapes decoded as UTF-8
    // and the slash before a drive letter dropped. Other hosts, web addresses, plain absolute
    // paths and Windows paths stay as written.
    void mediaPathFromUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("windows drive on localhost") << "file://localhost/D%3a/media/x.wav"
                                                    << "D:/media/x.wav";
        QTest::newRow("empty host") << "file:///Volumes/M/a%20b.mov"
                                    << "/Volumes/M/a b.mov";
        QTest::newRow("percent-encoded UTF-8") << "file:///m/K%C3%BCste.wav"
                                               << "/m/Küste.wav";
        QTest::newRow("other host kept") << "file://server/share/x.wav"
                                         << "file://server/share/x.wav";
        QTest::newRow("web address kept") << "https://example.org/x.wav"
                                          << "https://example.org/x.wav";
        QTest::newRow("relative to the timeline") << "Media/x.wav"
                                                  << "/base/Media/x.wav";
        QTest::newRow("plain absolute") << "/srv/x.wav"
                                        << "/srv/x.wav";
        QTest::newRow("windows path as written") << "C:\\Music\\x.wav"
                                                 << "C:\\Music\\x.wav";
    }
    void mediaPathFromUrl()
    {
        QFETCH(QString, url);
        QTEST(MediaPathFromUrl(url, QStringLiteral("/base")), "path");
    }

    // The same cut written by two systems gives the same cues.
    void premiereExampleAndItsOtioAgree()
    {
        // Both exports must give the same cues and an equal rate. The XML's first use is a .mov
        // that is not among the cues, so uses include clips that JoinUsesIntoCues leaves out.
        const MusicTimeline xml = ReadTimelineFile(kData + "premiere_example.xml");
        const MusicTimeline otio = ReadTimelineFile(kData + "premiere_example.otio");
        const QStringList expected{"track_08.wav 153-351", "sc01_placeholder.wav 335-505"};
        QCOMPARE(describeCues(xml), expected);
        QCOMPARE(describeCues(otio), expected);
        QCOMPARE(xml.rate, otio.rate);
        QCOMPARE(xml.uses.at(0).mediaPath, QStringLiteral("D:/media/sc01_sh010_anim.mov"));
    }

    void publicSamples()
    {
        // No use may carry a clip name containing "disabled"; QVERIFY2 prints each offending name.
        const MusicTimeline enable = ReadTimelineFile(kData + "premiere_enable_property.xml");
        QVERIFY(!enable.uses.isEmpty());
        for (const MusicUse &use : enable.uses)
            QVERIFY2(!use.clip.contains(QLatin1String("disabled")), qPrintable(use.clip));
        // Dialogue roles throughout: uses, but no music.
        const MusicTimeline fcpx = ReadTimelineFile(kData + "fcpx_example.fcpxml");
        QVERIFY(!fcpx.uses.isEmpty());
        QVERIFY(describeCues(fcpx).isEmpty());
        QCOMPARE(fcpx.rate.text(), QStringLiteral("30"));
        for (const QString name : {"transition.otio", "nested_example.otio", "hiero_xml_export.xml"})
            ReadTimelineFile(kData + name); // read without error
    }

    // FCPXML as Final Cut Pro writes it: the role heard is the channels' (audioRole says "dialogue" on
    // nearly every clip), auditions, multicam angles, pictures without sound, times rounded to nanoseconds,
    // resources inside the project of FCPXML 1.4.
    void fcpxmlAsWritten_data()
    {
        // The uses column counts every use, music or not, while cues lists only what
        // JoinUsesIntoCues joins. So many uses may give one cue, or none, as in the audition row.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("uses");
        QTest::addColumn<QStringList>("cues");
        QTest::newRow("channels say music, audioRole dialogue; effects channels no music")
            << "Complex.fcpxml" << 4
            << QStringList{"Interstellar Soundtrack - No Time for Caution.wav 0-6157"};
        QTest::newRow("three abutting audio-only clips, one channel switched off")
            << "audio-only-music-channels.fcpxml" << 3 << QStringList{"Harbour Suite.m4a 0-4850"};
        QTest::newRow("pictures without sound are no uses")
            << "TimelineWithSecondaryStorylineWithAudioKeyframes.fcpxml" << 12
            << QStringList{"El_Huaynazo 0-6587"};
        QTest::newRow("sync clip: storyline music, connected effects")
            << "SyncClip.fcpxml" << 2 << QStringList{"TestVideo 90000-90738"};
        QTest::newRow("audition: the pick in the cut") << "AuditionSample.fcpxml" << 1 << QStringList{};
        // Expected cues may overlap, for instance 921-957 between the two guitar cues, and they
        // stay as they are.
        QTest::newRow("multicam: the audio angle and its role, an angle switched off skipped")
            << "GeneralDemo.fcpxml" << 33 << QStringList{"BUSKING PERFORMANCE-CAM A 261-591",
                                                         "STUDIO GUITAR 02 PERFORMANCE A 637-957",
                                                         "STUDIO GUITAR 01 PERFORMANCE A 921-1136",
                                                         "STUDIO PIANO PERFORMANCE-PianoMic.wav 1016-1123",
                                                         "STUDIO PIANO PERFORMANCE-CAM A 1123-1444",
                                                         "STUDIO PIANO PERFORMANCE-PianoMic.wav 1319-1611",
                                                         "STUDIO PIANO PERFORMANCE-CAM A 1583-2122",
                                                         "BUSKING PERFORMANCE-CAM A 1879-2095"};
        QTest::newRow("a role of the user's own follows the extension")
            << "Occlusion3.fcpxml" << 8 << QStringList{"Intro.wav 89750-98186"};
        QTest::newRow("time map with times rounded to nanoseconds")
            << "rounded-time-map.fcpxml" << 1 << QStringList{"Night Train.aif 32-240"};
        QTest::newRow("FCPXML 1.4: resources inside the project")
            << "project-resources-1-4.fcpxml" << 3
            << QStringList{"Morning Tide.wav 900125-900625", "Deep Current.aif 901250-902000"};
    }
    void fcpxmlAsWritten()
    {
        QFETCH(QString, file);
        const MusicTimeline timeline = ReadTimelineFile(kData + file);
        QTEST(int(timeline.uses.size()), "uses");
        QTEST(describeCues(timeline), "cues");
        // None of these files may raise FcpxmlNoFrameRate; any other warning kind is allowed here.
        for (const TimelineWarning &warning : timeline.warnings)
            QVERIFY2(warning.kind != TimelineWarning::Kind::FcpxmlNoFrameRate,
                     qPrintable(TimelineWarningText(warning)));
    }

    // A library with several projects: the first read and the others named, or the one asked for.
    void fcpxmlProjects_data()
    {
        // The empty text means no project was asked for. Both rows expect exactly one warning,
        // because the file holds two projects whichever one is read.
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("warnings");
        QTest::newRow("none asked for: the first, with a warning") << ""
                                                                   << "OpenTimeline_Project" << 1;
        QTest::newRow("the second asked for") << "OpenTimeline_Project 1"
                                              << "OpenTimeline_Project 1" << 1;
    }
    void fcpxmlProjects()
    {
        QFETCH(QString, project);
        // The braces build the reader's second argument from the project name alone.
        const MusicTimeline timeline = ReadTimelineFile(kData + "fcpx_example.fcpxml", {project});
        QTEST(timeline.title, "title");
        QCOMPARE(timeline.sequences, (QStringList{"OpenTimeline_Project", "OpenTimeline_Project 1"}));
        QTEST(int(timeline.warnings.size()), "warnings");
        // The warning's label is the project that was read, and its names equal
        // timeline.sequences, the list of every project in the file.
        QCOMPARE(timeline.warnings.first().kind, TimelineWarning::Kind::SeveralProjects);
        QCOMPARE(timeline.warnings.first().label, timeline.title);
        QCOMPARE(timeline.warnings.first().names, timeline.sequences);
        // Asking for a project the file lacks is an error, not a fallback to the first project.
        // Its text must quote both the name asked for and the available names.
        const QString unknown =
            errorOf([&] { ReadTimelineFile(kData + "fcpx_example.fcpxml", {"Folge 3"}); });
        QVERIFY2(unknown.contains(QLatin1String("\"Folge 3\"")) &&
                     unknown.contains(QLatin1String("\"OpenTimeline_Project 1\"")),
                 qPrintable(unknown));
        // This file yields an empty sequences list, whereas the two-project file lists both
        // projects.
        QVERIFY(ReadTimelineFile(kData + "compound-clip.fcpxml").sequences.isEmpty());
    }

    // Clips that stand nowhere are told with their name and line, never dropped in silence; a clip before
    // the sequence's start counts from the start.
    void fcpxmlClipsNotPlaced()
    {
        const MusicTimeline timeline = ReadTimelineFile(kData + "clips-not-placed.fcpxml");
        using Kind = TimelineWarning::Kind;
        QStringList notes;
        QList<Kind> kinds;
        for (const TimelineWarning &warning : timeline.warnings) {
            QCOMPARE(warning.group(), TimelineWarning::Group::ClipNotPlaced);
            notes.append(QStringLiteral("%1 %2").arg(warning.clip).arg(warning.line));
            kinds.append(warning.kind);
        }
        // Of the five clips warned about, only Early.wav also gives a use, counted from 90000 with
        // 50 frames left. Kept.wav gives a use without any warning.
        QCOMPARE(notes, (QStringList{"Before.wav 10", "Early.wav 11", "Nowhere.wav 12", "Backwards.wav 13",
                                     "Reversed Map 15"}));
        QCOMPARE(kinds, (QList<Kind>{Kind::FcpxmlClipBeforeStart, Kind::FcpxmlClipPartlyBeforeStart,
                                     Kind::FcpxmlMissingReference, Kind::FcpxmlClipReversed,
                                     Kind::FcpxmlTimeMapBackwards}));
        QCOMPARE(describeUses(timeline),
                 (QStringList{"M A1 Kept.wav 90000-90500", "M A3 Early.wav 90000-90050"}));
    }

    // Rounded times are taken as the exact times they stand for, well under a frame away.
    void fcpxmlRoundedTimes_data()
    {
        // Nanosecond times give way to a nearby simple fraction. 158074583333/10^9 s is within a
        // nanosecond of 379379/2400 = 158.0745833… s, and 0.041708333 s is that close to
        // 1001/24000. A time in a fine enough denominator, or with no simple fraction near it,
        // keeps its written numerator and denominator, even 10950885/720000, which could be
        // reduced.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fraction");
        QTest::newRow("nanoseconds of 379379/2400") << "158074583333/1000000000s"
                                                    << "379379/2400";
        QTest::newRow("negative") << "-158074583333/1000000000s"
                                  << "-379379/2400";
        QTest::newRow("decimal nanoseconds") << "0.041708333s"
                                             << "1001/24000";
        QTest::newRow("fine enough is kept") << "10950885/720000s"
                                             << "10950885/720000";
        QTest::newRow("no simple fraction near") << "1234567891/1000000000s"
                                                 << "1234567891/1000000000";
    }
    void fcpxmlRoundedTimes()
    {
        QFETCH(QString, text);
        const FcpxmlTime time = *ParseFcpxmlTime(text);
        // num and den are printed as they are, so the test also checks the denominator and that a
        // negative sign sits on the numerator.
        QTEST(QStringLiteral("%1/%2").arg(time.num).arg(time.den), "fraction");
    }

    // A .fcpxmld bundle is a folder holding Info.fcpxml. Detection and reading take the folder
    // path, and timeline.file keeps the folder, not the inner file. QTemporaryDir removes the
    // folder when the test ends.
    void fcpxmlBundle()
    {
        QTemporaryDir dir;
        const QString bundle = dir.filePath("Cut.fcpxmld");
        QVERIFY(QDir().mkpath(bundle));
        QVERIFY(QFile::copy(kData + "compound-clip.fcpxml", bundle + "/Info.fcpxml"));
        QCOMPARE(TimelineFormatOfFile(bundle), TimelineFormat::Fcpxml);
        const MusicTimeline timeline = ReadTimelineFile(bundle);
        QCOMPARE(timeline.file, bundle);
        QCOMPARE(timeline.uses.size(), 2);
        // A folder without Info.fcpxml is refused with a message naming the file it looked for.
        QVERIFY(errorOf([&] { ReadTimelineFile(dir.path()); }).contains(QLatin1String("Info.fcpxml")));
    }

    void detectsFormatFromContent_data()
    {
        // Detection must look past an XML declaration, a doctype with or without an internal
        // subset, a UTF-8 byte order mark, comments and leading spaces. An unclosed comment, HTML,
        // an EDL and empty input all give Other.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("format");
        QTest::newRow("xmeml after declaration and doctype")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">")
            << int(TimelineFormat::Xmeml);
        QTest::newRow("fcpxml after BOM and comment")
            << QByteArray("\xEF\xBB\xBF<!-- x --><fcpxml version=\"1.9\">") << int(TimelineFormat::Fcpxml);
        QTest::newRow("doctype with internal subset")
            << QByteArray("<!DOCTYPE x [<!ELEMENT x ANY>]><xmeml>") << int(TimelineFormat::Xmeml);
        QTest::newRow("otio json") << QByteArray("  {\"OTIO_SCHEMA\": \"Timeline.1\"")
                                   << int(TimelineFormat::Otio);
        QTest::newRow("edl") << QByteArray("TITLE: FILM01\r\nFCM: NON-DROP FRAME\r\n")
                             << int(TimelineFormat::Other);
        QTest::newRow("other xml") << QByteArray("<html><body>") << int(TimelineFormat::Other);
        QTest::newRow("unclosed comment") << QByteArray("<!-- <xmeml>") << int(TimelineFormat::Other);
        QTest::newRow("empty") << QByteArray() << int(TimelineFormat::Other);
    }
    void detectsFormatFromContent()
    {
        QFETCH(QByteArray, head);
        QTEST(int(DetectTimelineFormat(head)), "format");
    }

    // Broken, foreign and hostile files fail with the file named and the reason, and never hang.
    void refusesBrokenAndHostile_data()
    {
        // Each reason is a fragment of the German error text. The bytes are read under the name
        // /cuts/hostile.xml whatever their content, so the JSON rows show that the format is taken
        // from the bytes, not from the name.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray xmemlHead = "<?xml version=\"1.0\"?>\n";
        // Here c would expand to 10 × 10 × 10 = 1000 characters. This row and the external one
        // both expect an error naming entities, so internal and external entity declarations are
        // both refused.
        QTest::newRow("billion laughs")
            << xmemlHead +
                   "<!DOCTYPE xmeml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                   "<!ENTITY c "
                   "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><xmeml><sequence><name>&c;</name></sequence></xmeml>"
            << "Entity";
        QTest::newRow("external entity")
            << xmemlHead + "<!DOCTYPE xmeml [<!ENTITY x SYSTEM "
                           "\"file:///etc/passwd\">]><xmeml><sequence><name>&x;</name></sequence></xmeml>"
            << "Entity";
        // 5000 nested elements without closing tags must fail on depth ("zu tief"), not on the
        // cut-off end.
        QTest::newRow("deep nesting")
            << xmemlHead + "<xmeml>" + QByteArray("<a>").repeated(5000) << "zu tief";
        // Twenty digits exceed the largest qint64, about 9.22 × 10^18, so the value must be
        // refused as not an integer.
        QTest::newRow("huge number")
            << xmemlHead +
                   "<xmeml><sequence><rate><timebase>25</timebase></rate><media><audio><track><clipitem>"
                   "<start>99999999999999999999</start></clipitem></track></audio></media></sequence></xmeml>"
            << "ganze Zahl";
        // The clip refers to the id of its own sequence, so the reader must stop at a nesting
        // limit instead of following the reference without end.
        QTest::newRow("sequence inside itself")
            << xmemlHead +
                   "<xmeml><sequence id=\"s\"><rate><timebase>25</timebase></rate><media><audio><track>"
                   "<clipitem><start>0</start><end>10</end><sequence "
                   "id=\"s\"/></clipitem></track></audio></media>"
                   "</sequence></xmeml>"
            << "zu tief verschachtelt";
        // A few kilobytes stand for 2^24 placements; the reader must refuse them on a count limit
        // ("mehr als").
        QTest::newRow("nested sequences doubling the clips")
            << xmemlHead + "<xmeml>" + doublingSequences(0, 24) + "</xmeml>"
            << "mehr als";
        QTest::newRow("broken xml") << xmemlHead + "<xmeml><sequence><name>cut</sequence>"
                                    << "kein gültiges XML";
        QTest::newRow("xmeml without sequence") << xmemlHead + "<xmeml version=\"5\"></xmeml>"
                                                << "keine Sequenz";
        QTest::newRow("fcpxml huge time")
            << QByteArray("<fcpxml><project><sequence><spine><gap "
                          "offset=\"99999999999999999999s\"/></spine></sequence>"
                          "</project></fcpxml>")
            << "keine Zeitangabe";
        // 3,000 points of speed change over 3,000 clips inside them: millions of steps, refused.
        QTest::newRow("fcpxml time map over many clips")
            << QByteArray("<fcpxml><project><sequence><spine><clip duration=\"9s\"><timeMap>") +
                   QByteArray("<timept time=\"1s\" value=\"1s\"/>").repeated(3000) + "</timeMap>" +
                   QByteArray("<audio offset=\"1s\" duration=\"1s\"/>").repeated(3000) +
                   "</clip></spine></sequence></project></fcpxml>"
            << "timeMap";
        QTest::newRow("fcpxml without project")
            << QByteArray("<fcpxml version=\"1.9\"><resources/></fcpxml>") << "kein Projekt";
        // 100000 open brackets must end in a JSON error.
        QTest::newRow("json nested too deep")
            << QByteArray("{\"a\":") + QByteArray("[").repeated(100000) << "JSON";
        // 1e300 lies outside any integer range, so the time must be refused as out of range.
        QTest::newRow("otio huge value")
            << QByteArray(
                   "{\"OTIO_SCHEMA\":\"Timeline.1\",\"global_start_time\":{\"rate\":24,\"value\":1e300}}")
            << "außerhalb";
        QTest::newRow("otio bad rate")
            << QByteArray("{\"OTIO_SCHEMA\":\"Timeline.1\",\"global_start_time\":{\"rate\":-24,\"value\":0}}")
            << "ungültiger Rate";
        QTest::newRow("json cut off")
            << QByteArray("{\"OTIO_SCHEMA\":\"Timeline.1\",\"tracks\":{\"children\":[") << "JSON";
        QTest::newRow("json with text after it")
            << QByteArray("{\"OTIO_SCHEMA\":\"Timeline.1\"} x") << "Text nach dem Ende";
        QTest::newRow("json but no timeline")
            << QByteArray("{\"OTIO_SCHEMA\":\"Clip.1\"}") << "keine OpenTimelineIO";
        // An EDL is neither of the formats these bytes can be read as, so the message says "weder
        // xmeml".
        QTest::newRow("an edl")
            << QByteArray("TITLE: X\n001  AX  A  C  00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00\n")
            << "weder xmeml";
    }
    void refusesBrokenAndHostile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Every refusal must quote the file's name as well as giving its reason.
        const QString message =
            errorOf([&] { ReadTimelineBytes(QStringLiteral("/cuts/hostile.xml"), bytes); });
        QVERIFY2(message.contains(QLatin1String("\"/cuts/hostile.xml\"")), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        if (bytes.startsWith("<fcpxml")) // every FCPXML error names its line
            QVERIFY2(message.contains(QLatin1String("Zeile ")), qPrintable(message));
    }

    void missingFileIsNamed()
    {
        // A path that does not exist must give an error containing the full path.
        const QString missing = kData + "no-such-cut.xml";
        QVERIFY(errorOf([&] { ReadTimelineFile(missing); }).contains(missing));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs every slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTimelineReaders)
#include "tst_timelinereaders.moc"
