/*
 * Tests the reader for session text exports against recorded export files and against small
 * sessions built in code. `session` writes a header at 25 fps with a start of 01:00:00:00, and
 * optionally a clip list, ahead of the track listing. `track` writes one track block, adding the
 * duration column to each row. `ReadProToolsSession` returns a `MusicTimeline` of uses and
 * warnings. `ReadProToolsTracks` returns each track's verdict. `describeUses` and `describeCues`
 * turn results into label strings, so whole outcomes compare as string lists. Bad inputs must
 * raise an error that names the file and a reason.
 */
#include "common/errorof.h"
#include "timeline/musiccues.h"
#include "timeline/protoolsreader.h"
#include "timeline/protoolstext.h"
#include "timeline/timelinefile.h"
#include "timeline/timelinelimits.h"

#include <QFile>
#include <QTest>

using namespace tarvello;

namespace {

// The data directory comes from the build through the `TARVELLO_TEST_DATA` macro, so these tests
// depend on that define and its files.
const QString kData = QStringLiteral(TARVELLO_TEST_DATA "/timelines/");
const QString kFinal =
    kData + QStringLiteral("SessionText_FPPFinal_23-976fps_DefaultExportOptions_PT2020.3.txt");

QByteArray readData(const QString &path)
{
    QFile file(path);
    // A missing data file aborts the run with `qFatal` rather than failing one slot.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

MusicTimeline readSession(const QString &path, const QStringList &patterns = {})
{
    // With no patterns the reader uses its default track choice; patterns replace that choice.
    return ReadProToolsSession(path, readData(path), ProToolsTrackChoice{patterns});
}

// A session at 25 fps from 01:00:00:00 whose track listing is `tracks` (see track()).
QByteArray session(const QByteArray &tracks, const QByteArray &clipsSection = {})
{
    // The header's start timecode and "25 Frame" format set the rate and origin, so every row's
    // times are read at 25 fps. The clip list, when given, goes before the track listing.
    return "SESSION NAME:\tTest\nSAMPLE RATE:\t48000.000000\nSESSION START TIMECODE:\t01:00:00:00\n"
           "TIMECODE FORMAT:\t25 Frame\n\n\n" +
           clipsSection + "T R A C K  L I S T I N G\n" + tracks;
}

// A track with its state and rows "CHANNEL<tab>EVENT<tab>CLIP<tab>START<tab>END<tab>STATE" (the
// duration column is filled in).
QByteArray track(const QByteArray &name, const QByteArray &state, const QList<QByteArray> &rows)
{
    // The header names a STATE field after "STATE:" and the columns CHANNEL, EVENT, CLIP NAME,
    // START, END, DURATION and STATE, in that order.
    QByteArray text = "TRACK NAME:\t" + name + "\nCOMMENTS:\t\nUSER DELAY:\t0 Samples\nSTATE: " + state +
                      "\nPLUG-INS: \nCHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND "
                      "TIME      \tDURATION      \tSTATE\n";
    for (const QByteArray &row : rows) {
        QList<QByteArray> fields = row.split('\t');
        // Inserting before the last field rather than at a fixed index keeps the placeholder
        // before STATE even when a clip name holds a tab and the row has an extra field. With a
        // timestamp column the row's own timecode lands under DURATION and the placeholder under
        // TIMESTAMP. The expected uses in these tests follow START and END.
        fields.insert(fields.size() - 1, "00:00:00:00");
        text += fields.join('\t') + '\n';
    }
    return text + "\n\n";
}

QString kindLetter(UseKind kind)
{
    // Any kind other than `Music` or `SyncMark` prints "?", so an unexpected kind fails a
    // comparison visibly.
    return kind == UseKind::Music      ? QStringLiteral("M")
           : kind == UseKind::SyncMark ? QStringLiteral("S")
                                       : QStringLiteral("?");
}

// "M Song 01:00:00:00-01:00:10:00": kind, title and record range of each use.
QStringList describeUses(const MusicTimeline &timeline)
{
    QStringList uses;
    for (const MusicUse &use : timeline.uses)
        uses.append(QStringLiteral("%1 %2 %3-%4")
                        .arg(kindLetter(use.kind), use.workName,
                             FrameToTimecodeLabel(use.record.in, timeline.rate),
                             FrameToTimecodeLabel(use.record.out, timeline.rate)));
    return uses;
}

// "Song 01:00:00:00-01:00:10:00" for each cue.
QStringList describeCues(const MusicTimeline &timeline)
{
    QStringList cues;
    // Goes through `JoinUsesIntoCues`, so these strings show joined cues, not raw uses.
    for (const MusicCue &cue : JoinUsesIntoCues(timeline))
        cues.append(QStringLiteral("%1 %2-%3")
                        .arg(cue.workName, FrameToTimecodeLabel(cue.record.in, timeline.rate),
                             FrameToTimecodeLabel(cue.record.out, timeline.rate)));
    return cues;
}

} // namespace

class TestProToolsReader : public QObject
{
    Q_OBJECT

private slots:
    void defaultFindsNoMusicAndSaysWhichTracksAreMusic()
    {
        const MusicTimeline timeline = readSession(kFinal);
        QCOMPARE(timeline.format, QStringLiteral("protools"));
        // The export at 23.976 gives the exact rate 24000/1001 without drop-frame.
        QCOMPARE(timeline.rate, (TimelineRate{24000, 1001, false}));
        QVERIFY(timeline.title.startsWith(QStringLiteral("FPP Edit 15")));
        // With the default choice nothing is taken, so there are no cues.
        QVERIFY(JoinUsesIntoCues(timeline).isEmpty());
        // The active, unmuted music tracks ("Music Edits 1" ...) hold only muted clips.
        QVERIFY(!timeline.warnings.isEmpty());
        const TimelineWarning &first = timeline.warnings.first();
        QCOMPARE(first.kind, TimelineWarning::Kind::SessionNoMusic);
        // `names` and `counts` are parallel lists: the count for a track sits at that track's
        // index in `names`.
        const qsizetype music1 = first.names.indexOf(QStringLiteral("Music 1 (Stereo)"));
        QVERIFY(music1 >= 0);
        QCOMPARE(first.counts.value(music1), 92);
        // "TP MX" is absent from the no-music warning; in `musicTracks` the same name gets the
        // verdict NotMusic.
        QVERIFY(!first.names.contains(QStringLiteral("TP MX")));
        // The warning text names the option for choosing tracks and quotes each listed track with
        // its clip count.
        QVERIFY(TimelineWarningText(first).contains(QStringLiteral("--music-tracks")));
        QVERIFY(TimelineWarningText(first).contains(QStringLiteral("\"Music 1 (Stereo)\" (92 Clips)")));
        // Every music-named track is told, with why it was left out.
        QList<TimelineWarning::Kind> kinds;
        for (const TimelineWarning &warning : timeline.warnings)
            kinds.append(warning.kind);
        // Warnings come in a fixed order: the no-music notice first, then one list per verdict.
        // The indices below depend on it.
        QCOMPARE(kinds, (QList<TimelineWarning::Kind>{TimelineWarning::Kind::SessionNoMusic,
                                                      TimelineWarning::Kind::SessionTracksTaken,
                                                      TimelineWarning::Kind::SessionTracksMixes,
                                                      TimelineWarning::Kind::SessionTracksInternational,
                                                      TimelineWarning::Kind::SessionTracksInactive,
                                                      TimelineWarning::Kind::SessionTracksMuted}));
        QVERIFY(timeline.warnings[2].names.contains(QStringLiteral("MX Bounce (Stereo)")));
        QVERIFY(timeline.warnings[5].names.contains(QStringLiteral("Music AL (Stereo)")));
    }

    void chosenTracks_data()
    {
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<QStringList>("notCues");

        QTest::newRow("domestic score and source")
            << QStringList{QStringLiteral("Music 1"), QStringLiteral("Music 2"), QStringLiteral("Music AL"),
                           QStringLiteral("Music Source 1")}
            << QStringList{// Music Source 1's pieces from 01:44:08:23, crossfaded, run into Music 1's: its fade
                           // in at 01:44:20:09 and four crossfades to 01:44:47:07. One cue.
                           QStringLiteral("FPP_2m05_AwkwardHugs_R2.wav 01:44:08:23-01:44:47:07"),
                           QStringLiteral("FPP_1m03_SnubSheWrote_R3.wav 01:03:34:20-01:04:41:08"),
                           // The fade out after it is heard as its end.
                           QStringLiteral("FPP_1m21_UnderArrest_R2.wav 01:20:32:19-01:20:52:11"),
                           // Not in the clip list: named by the listed file of its recording.
                           QStringLiteral("06B7_220928 ANiceTimeInstrumental.wav 01:18:01:01-01:20:43:19")}
            << QStringList{QStringLiteral("START_00_59_55_00"), QStringLiteral("FPP_9m04_EndCredits")};
        QTest::newRow("international")
            << QStringList{QStringLiteral("Music Intl*")}
            << QStringList{// The clip FPP_9m04_EndCredits-International_R1.L, named by its file.
                           QStringLiteral("FPP_9m04_EndCredits_R1_uncompressed-ProL2_01.wav 02:25:03:06-02:26:30:00"),
                           QStringLiteral("FPP_4m02_BookFlirt_R1.wav 02:11:59:22-02:12:11:04")}
            << QStringList{QStringLiteral("START_00_59_55_00"), QStringLiteral("FPP_1m03_SnubSheWrote_R3")};
    }

    void chosenTracks()
    {
        QFETCH(QStringList, patterns);
        QFETCH(QStringList, cues);
        QFETCH(QStringList, notCues);

        const MusicTimeline timeline = readSession(kFinal, patterns);
        const QStringList found = describeCues(timeline);
        for (const QString &cue : cues)
            QVERIFY2(found.contains(cue), qPrintable(cue + QStringLiteral(" not in ") +
                                                     found.filter(cue.section(u' ', 0, 0)).join(u'\n')));
        for (const QString &title : notCues)
            QVERIFY2(!found.join(u'\n').contains(title), qPrintable(title));
        for (const MusicUse &use : timeline.uses) {
            QVERIFY(use.kind == UseKind::Music || use.kind == UseKind::SyncMark);
            // A name containing "2pop" may appear only as a sync mark, never as music.
            QVERIFY2(!use.workName.contains(QStringLiteral("2pop")) || use.kind == UseKind::SyncMark,
                     qPrintable(use.workName));
            QVERIFY(!use.clip.startsWith(u'(')); // fades are no uses
        }
        QCOMPARE(timeline.warnings.first().kind, TimelineWarning::Kind::SessionTracksTaken);
        // The first row's four named tracks give four taken names. "Music Intl*" is expected to
        // match five tracks.
        QCOMPARE(timeline.warnings.first().names.size(), patterns.first().endsWith(u'*') ? 5 : 4);
    }

    void syncMarksAreNotMusic()
    {
        const MusicTimeline timeline = readSession(kFinal, {QStringLiteral("Music 1")});
        // The ".L" channel suffix is still in `clip`; the work name comes from the source file.
        QCOMPARE(timeline.uses.first().clip, QStringLiteral("START_00_59_55_00.L"));
        QCOMPARE(timeline.uses.first().kind, UseKind::SyncMark);
        QCOMPARE(timeline.uses.first().nameSource, UseNameSource::SourceFile);
        QCOMPARE(timeline.uses[1].mediaPath,
                 QStringLiteral("/Volumes/Macintosh HD/Users/stef/Dropbox/Sample PT Session/Audio Files/"
                                "FPP_1m01_ANewMystery_R1.wav"));
        // The use records its row's line in the export, so messages can point back into the file.
        QCOMPARE(timeline.uses[1].line, 1353);
    }

    void timeFormatsGiveTheSameUses_data()
    {
        QTest::addColumn<QString>("format");
        // MinSecs shows whole seconds, so 24 frames is about one second at this rate; feet+frames
        // shows film frames, so it is off by at most 1.
        QTest::addColumn<int>("tolerance"); // frames: whole seconds or film frames are all some formats show

        QTest::newRow("timecode with subframes") << QStringLiteral("Timecode_ShowSubframes") << 0;
        QTest::newRow("samples") << QStringLiteral("Samples") << 0;
        QTest::newRow("samples with subframes") << QStringLiteral("Samples_ShowSubframes") << 0;
        QTest::newRow("min:secs with milliseconds") << QStringLiteral("MinSecs_ShowSubframes") << 0;
        QTest::newRow("feet+frames with subframes") << QStringLiteral("FeetFrames_ShowSubframes") << 0;
        QTest::newRow("feet+frames") << QStringLiteral("FeetFrames") << 1;
        QTest::newRow("min:secs") << QStringLiteral("MinSecs") << 24;
    }

    void timeFormatsGiveTheSameUses()
    {
        QFETCH(QString, format);
        QFETCH(int, tolerance);

        const QString name = QStringLiteral("SessionText_TimeFormats_%1_PT2022.9.txt");
        const QStringList audio{QStringLiteral("Audio*")};
        const MusicTimeline timecode = readSession(kData + name.arg(QStringLiteral("Timecode")), audio);
        const MusicTimeline other = readSession(kData + name.arg(format), audio);
        QCOMPARE(describeUses(timecode),
                 (QStringList{QStringLiteral("M Audio Clip 1 Name 23:57:25:00-23:57:38:08"),
                              QStringLiteral("M Audio Clip 2 Name 23:57:08:08-23:57:21:17")}));
        // Uses are compared by index, so every format must list them in the same order as the
        // timecode export.
        QCOMPARE(other.uses.size(), timecode.uses.size());
        for (qsizetype i = 0; i < other.uses.size(); ++i) {
            QVERIFY2(qAbs(other.uses[i].record.in - timecode.uses[i].record.in) <= tolerance,
                     qPrintable(describeUses(other)[i]));
            QVERIFY2(qAbs(other.uses[i].record.out - timecode.uses[i].record.out) <= tolerance,
                     qPrintable(describeUses(other)[i]));
        }
    }

    void barsBeatsRefusedNamingTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("bars|beats") << QStringLiteral("SessionText_TimeFormats_BarsBeats_PT2022.9.txt");
        QTest::newRow("with ticks") << QStringLiteral(
            "SessionText_TimeFormats_BarsBeats_ShowSubframes_PT2022.9.txt");
    }

    void barsBeatsRefusedNamingTheFile()
    {
        QFETCH(QString, file);
        const QString error = errorOf([&] { readSession(kData + file); });
        QVERIFY2(error.contains(file), qPrintable(error));
        // The error must name the file and contain both the label of the refused format and
        // "Timecode".
        QVERIFY2(error.contains(QStringLiteral("Takte|Schläge")) &&
                     error.contains(QStringLiteral("Timecode")),
                 qPrintable(error));
    }

    void textEditAndUtf8GiveTheSameNames()
    {
        const QString textEdit = DecodeSessionText(
            readData(kData + QStringLiteral("SessionText_ExtendedChars_TextEditFormat_PT2023.3.txt")));
        const QString utf8 = DecodeSessionText(
            readData(kData + QStringLiteral("SessionText_ExtendedChars_UTF8Format_PT2023.3.txt")));
        QCOMPARE(textEdit, utf8);
        QVERIFY(utf8.contains(QStringLiteral("Test Ellipsis\u2026")));
        QVERIFY(utf8.contains(QStringLiteral("Right Side Quote\u2019s Not An Apostrophe")));
        // A clip name in either encoding names the same work.
        const QByteArray rows = track("Music", "", {"1\t1\tCaf\x8E Noir\t01:00:00:00\t01:00:10:00\tUnmuted"});
        QByteArray utf8Rows = rows;
        utf8Rows.replace("Caf\x8E", "Caf\xC3\xA9");
        QCOMPARE(describeUses(ReadProToolsSession(QStringLiteral("mac.txt"), session(rows))),
                 describeUses(ReadProToolsSession(QStringLiteral("utf8.txt"), session(utf8Rows))));
        QCOMPARE(ReadProToolsSession(QStringLiteral("mac.txt"), session(rows)).uses.first().workName,
                 QStringLiteral("Café Noir"));
    }

    void clipsBecomeUses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("uses");

        // The .L and .R rows of one event merge into one use. Its name drops the channel suffix
        // and the "-01" after the title.
        QTest::newRow("stereo event is one use, named without channel and region")
            << session(track("Music 1 (Stereo)", "",
                             {"1\t1\tSong A-01.L\t01:00:00:00\t01:00:10:00\tUnmuted",
                              "2\t1\tSong A-01.R\t01:00:00:00\t01:00:10:00\tUnmuted"}))
            << QStringList{QStringLiteral("M Song A 01:00:00:00-01:00:10:00")};
        // A fade in stretches A back to 01:00:00:00. In a crossfade A runs to its end at 06:00 and
        // B starts at its start at 05:00, so the two overlap by a second. The fade out stretches B
        // to 09:12. Fade rows make no uses of their own.
        QTest::newRow("fade in, crossfade, fade out")
            << session(track("MX", "",
                             {"1\t1\t(fade in)\t01:00:00:00\t01:00:01:00\tUnmuted",
                              "1\t2\tA\t01:00:01:00\t01:00:05:00\tUnmuted",
                              "1\t3\t(cross fade)\t01:00:05:00\t01:00:06:00\tUnmuted",
                              "1\t4\tB\t01:00:06:00\t01:00:08:00\tUnmuted",
                              "1\t5\t(fade out)\t01:00:08:00\t01:00:09:12\tUnmuted"}))
            << QStringList{QStringLiteral("M A 01:00:00:00-01:00:06:00"),
                           QStringLiteral("M B 01:00:05:00-01:00:09:12")};
        QTest::newRow("muted clip never counts, on a track chosen or not")
            << session(track("Score", "",
                             {"1\t1\tA\t01:00:00:00\t01:00:05:00\tMuted",
                              "1\t2\tB\t01:00:05:00\t01:00:06:00\tUnmuted"}))
            << QStringList{QStringLiteral("M B 01:00:05:00-01:00:06:00")};
        // START_01_00_00_00 and "Start Me Up" both last three seconds, yet one is a sync mark and
        // the other music, so length alone does not decide the kind.
        QTest::newRow("sync marks short, music long")
            << session(track("Musik", "",
                             {"1\t1\t2-pop\t01:00:00:00\t01:00:00:01\tUnmuted",
                              "1\t2\tFFOA Beep\t01:00:01:00\t01:00:01:02\tUnmuted",
                              "1\t3\tSTART_01_00_00_00\t01:00:02:00\t01:00:05:00\tUnmuted",
                              "1\t4\tBeep Symphony\t01:00:10:00\t01:02:00:00\tUnmuted",
                              "1\t5\tStart Me Up\t01:02:00:00\t01:02:03:00\tUnmuted"}))
            << QStringList{QStringLiteral("S 2-pop 01:00:00:00-01:00:00:01"),
                           QStringLiteral("S FFOA Beep 01:00:01:00-01:00:01:02"),
                           QStringLiteral("S START_01_00_00_00 01:00:02:00-01:00:05:00"),
                           QStringLiteral("M Beep Symphony 01:00:10:00-01:02:00:00"),
                           QStringLiteral("M Start Me Up 01:02:00:00-01:02:03:00")};
        // The clip name "Take<tab>3.L" is matched in the clip list, and its source file "Theme
        // (Main).wav" becomes the work name.
        QTest::newRow("source file names the work; a tab in a clip name")
            << session(track("MUS 2", "", {"1\t1\tTake\t3.L\t01:00:00:00\t01:00:02:00\tUnmuted"}),
                       "O N L I N E  C L I P S  I N  S E S S I O N\nCLIP NAME\tSource File\n"
                       "Take\t3.L\tTheme (Main).wav\t[1]\n\n\n")
            << QStringList{QStringLiteral("M Theme (Main).wav 01:00:00:00-01:00:02:00")};
        QTest::newRow("timestamp column")
            << QByteArray(
                   session(track("MX", "", {"1\t1\tA\t01:00:00:00\t01:00:02:00\t01:00:00:00\tUnmuted"}))
                       .replace("DURATION      \tSTATE", "DURATION      \tTIMESTAMP     \tSTATE"))
            << QStringList{QStringLiteral("M A 01:00:00:00-01:00:02:00")};
        // Only the header's start line ends in "01:00:00:00\n", so the replace moves the session
        // start to 23:59:00:00 and leaves the rows alone. An end of 00:00:01:00 after a
        // 23:59:59:00 start is read as 24:00:01:00, not wrapped to zero.
        QTest::newRow("past midnight counts on")
            << QByteArray(session(track("MX", "", {"1\t1\tA\t23:59:59:00\t00:00:01:00\tUnmuted"}))
                              .replace("01:00:00:00\n", "23:59:00:00\n"))
            << QStringList{QStringLiteral("M A 23:59:59:00-24:00:01:00")};
    }

    void clipsBecomeUses()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, uses);
        const MusicTimeline timeline = ReadProToolsSession(QStringLiteral("session.txt"), text);
        QCOMPARE(describeUses(timeline), uses);
        for (const MusicUse &use : timeline.uses)
            QVERIFY(!use.record.isEmpty());
    }

    void musicTracks_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<int>("verdict");

        using V = ProToolsTrack::Verdict;
        const QStringList none;
        QTest::newRow("Music 1") << QByteArray("Music 1 (Stereo)") << QByteArray("SoloSafe ") << none
                                 << int(V::Taken);
        QTest::newRow("MX-0323") << QByteArray("MX-0323") << QByteArray() << none << int(V::Taken);
        QTest::newRow("Musik") << QByteArray("Musik") << QByteArray() << none << int(V::Taken);
        QTest::newRow("score lower case") << QByteArray("score 5.1") << QByteArray() << none << int(V::Taken);
        // "Musical" is not read as "Music"; only a whole word counts.
        QTest::newRow("Musical is a word of its own")
            << QByteArray("Musical FX") << QByteArray() << none << int(V::NotMusic);
        // "MX" after another word, as in "TP MX", does not make a music track.
        QTest::newRow("temp music not first")
            << QByteArray("TP MX") << QByteArray() << none << int(V::NotMusic);
        QTest::newRow("bounce") << QByteArray("MX Bounce (Stereo)") << QByteArray() << none << int(V::Mix);
        QTest::newRow("stems") << QByteArray("Music Stems") << QByteArray() << none << int(V::Mix);
        QTest::newRow("final mix") << QByteArray("Music Final Mix") << QByteArray() << none << int(V::Mix);
        QTest::newRow("M&E") << QByteArray("Music M&E") << QByteArray() << none << int(V::International);
        QTest::newRow("Intl") << QByteArray("Music Intl 1 (Stereo)") << QByteArray() << none
                              << int(V::International);
        QTest::newRow("inactive") << QByteArray("Music 3") << QByteArray("Hidden Inactive ") << none
                                  << int(V::Inactive);
        QTest::newRow("muted") << QByteArray("Music 2") << QByteArray("Muted ") << none << int(V::Muted);
        const QStringList music1{QStringLiteral("music 1")};
        // Patterns ignore case and the "(Stereo)" suffix, and a chosen track is taken even when
        // inactive and muted.
        QTest::newRow("pattern takes a muted track without its channel format")
            << QByteArray("Music 1 (Stereo)") << QByteArray("Inactive Muted ") << music1 << int(V::Taken);
        // A pattern must match the whole name, so "music 1" does not take "Music 10".
        QTest::newRow("pattern is the whole name")
            << QByteArray("Music 10 (Stereo)") << QByteArray() << music1 << int(V::NotChosen);
        QTest::newRow("pattern takes any track") << QByteArray("Orchestra") << QByteArray()
                                                 << QStringList{QStringLiteral("Orch*")} << int(V::Taken);
        // When patterns are given, a music-named track they miss is NotChosen, while a non-music
        // track stays NotMusic.
        QTest::newRow("other track not chosen")
            << QByteArray("DLG") << QByteArray() << music1 << int(V::NotMusic);
        QTest::newRow("wildcard over a slash in the name")
            << QByteArray("Music 1/2") << QByteArray("Muted ") << QStringList{QStringLiteral("music*")}
            << int(V::Taken);
        QTest::newRow("set of characters") << QByteArray("Music 2") << QByteArray("Muted ")
                                           << QStringList{QStringLiteral("music [12]")} << int(V::Taken);
        // `ExactTrackPattern` makes a pattern that matches its text literally, so "[", "*" and "?"
        // mean themselves.
        const QStringList exact{ExactTrackPattern(QStringLiteral("Music [A] * ?"))};
        QTest::newRow("exact pattern takes its track's wildcard characters as written")
            << QByteArray("Music [A] * ? (Stereo)") << QByteArray("Muted ") << exact << int(V::Taken);
        QTest::newRow("exact pattern takes no other name")
            << QByteArray("Music A x y") << QByteArray() << exact << int(V::NotChosen);
    }

    void musicTracks()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, state);
        QFETCH(QStringList, patterns);
        QFETCH(int, verdict);

        // Each track has A, a fade and a muted B. The fade row is not counted, so `clips` is 2 and
        // `mutedClips` 1. Only A can become a use, and only when the track is Taken.
        const QByteArray text = session(track(name, state,
                                              {"1\t1\tA\t01:00:00:00\t01:00:05:00\tUnmuted",
                                               "1\t2\t(fade out)\t01:00:05:00\t01:00:06:00\tUnmuted",
                                               "1\t3\tB\t01:00:07:00\t01:00:08:00\tMuted"}));
        const QList<ProToolsTrack> tracks =
            ReadProToolsTracks(QStringLiteral("session.txt"), text, ProToolsTrackChoice{patterns});
        QCOMPARE(tracks.size(), 1);
        QCOMPARE(int(tracks.first().verdict), verdict);
        QCOMPARE(tracks.first().clips, 2);
        QCOMPARE(tracks.first().mutedClips, 1);
        const MusicTimeline timeline =
            ReadProToolsSession(QStringLiteral("session.txt"), text, ProToolsTrackChoice{patterns});
        QCOMPARE(timeline.uses.size(), verdict == int(ProToolsTrack::Verdict::Taken) ? 1 : 0);
    }

    void readThroughTheTimelineFile()
    {
        QByteArray text =
            "\xEF\xBB\xBF" + session(track("Orchestra", "", {"1\t1\tA\t01:00:00:00\t01:00:05:00\tUnmuted"}));
        QCOMPARE(DetectTimelineFormat(text), TimelineFormat::ProToolsText);
        TimelineChoice choice;
        choice.musicTracks = QStringList{QStringLiteral("Orch*")};
        const MusicTimeline timeline = ReadTimelineBytes(QStringLiteral("session.txt"), text, choice);
        QCOMPARE(describeUses(timeline), QStringList{QStringLiteral("M A 01:00:00:00-01:00:05:00")});
        // `events` counts the one clip event read.
        QCOMPARE(timeline.events, 1);
    }

    void hostileInputRefusedNamingTheFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");

        const QByteArray good = session(track("MX", "", {"1\t1\tA\t01:00:00:00\t01:00:05:00\tUnmuted"}));
        QTest::newRow("no session export") << QByteArray("TITLE: x\n") << QStringLiteral("SESSION NAME:");
        // The cut ends before the TIMECODE line, so the header is incomplete.
        QTest::newRow("cut off in the header")
            << good.left(good.indexOf("TIMECODE")) << QStringLiteral("Spurliste");
        // `lastIndexOf` finds the row's end time, so the text stops inside the last clip row.
        QTest::newRow("cut off in a clip row")
            << good.left(good.lastIndexOf("01:00:05")) << QStringLiteral("Clipzeile");
        QTest::newRow("no timecode format") << QByteArray(good).replace("TIMECODE FORMAT:\t25 Frame", "")
                                            << QStringLiteral("TIMECODE FORMAT");
        QTest::newRow("rate of three-digit frames")
            << QByteArray(good).replace("25 Frame", "120 Frame") << QStringLiteral("keine Bildrate");
        // The explicit length 4 keeps the embedded NUL byte, which a plain string literal would
        // end at.
        QTest::newRow("NUL") << QByteArray(good).replace("\tA\t", QByteArray("\tA\0\t", 4))
                             << QStringLiteral("NUL");
        // The appended line is one byte longer than `kMaxSessionTextLine`.
        QTest::newRow("a line longer than any export's")
            << good + QByteArray(kMaxSessionTextLine + 1, 'x') << QStringLiteral("Zeile länger");
        // Frame 25 does not exist at 25 fps, where frames run 0 to 24.
        QTest::newRow("no timecode at the rate")
            << QByteArray(good).replace("01:00:05:00", "01:00:05:25") << QStringLiteral("nicht lesbar");
        QTest::newRow("samples beyond any edit")
            << QByteArray(good).replace("01:00:05:00", "999999999999999") << QStringLiteral("außerhalb");
        QTest::newRow("channel no number")
            << QByteArray(good).replace("1\t1\tA", "x\t1\tA") << QStringLiteral("Kanal");
    }

    void hostileInputRefusedNamingTheFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        // `errorOf` runs the lambda and returns the error message it raises; the file name must
        // appear in quotes.
        const QString error = errorOf([&] { ReadProToolsSession(QStringLiteral("hostile.txt"), text); });
        QVERIFY2(error.contains(QStringLiteral("\"hostile.txt\"")) && error.contains(reason),
                 qPrintable(error));
    }
};

// Runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestProToolsReader)
#include "tst_protoolsreader.moc"
