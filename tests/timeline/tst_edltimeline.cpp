/*
 * Checks how EDL text becomes a music timeline: event lines and the clip-name comments under them
 * become uses, uses join into cues, and the cues are compared as "title in out" strings. The
 * helpers build one event line, read a list of lines joined with CR LF at an optional rate, and
 * write raw bytes to temporary files. Most slots come in pairs: a `_data` method fills rows and
 * its partner fetches each row and checks it. The rows cover joining rules, wrapped names, rates
 * and warnings, byte decoding and line-at-a-time reading, and one corpus file whose cues are also
 * compared with cue spans.
 */
#include "timeline/edltimeline.h"

#include "edl/edlfile.h"
#include "timeline/edltextlines.h"
#include "timeline/musiccues.h"
#include "timeline/workkey.h"
#include "timeline/worknumbers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

// TARVELLO_TEST_DATA must expand to a string literal, since it is pasted next to "/corpus/" inside
// QStringLiteral; the trailing slash lets file names be appended directly.
const QString kCorpus = QStringLiteral(TARVELLO_TEST_DATA "/corpus/");

// Builds one event line with reel SONG and a fixed source range of 0 to 10 seconds, so only the
// track, transition and record range vary between rows; the default transition is a plain cut.
QString line(const char *number, const char *track, const char *recordIn, const char *recordOut,
             const char *transition = "C   ")
{
    // Placeholders are filled in argument order: number, track, transition, record in, record out,
    // which is why recordIn and recordOut are passed after the transition.
    return QStringLiteral("%1  SONG     %2   %3     00:00:00:00 00:00:10:00 %4 %5")
        .arg(QLatin1String(number), QLatin1String(track), QLatin1String(transition), QLatin1String(recordIn),
             QLatin1String(recordOut));
}

// Lines are joined with CR LF and read as "a.edl"; with no fps the reader takes the rate from the
// EDL itself (25 unless it says drop frame, as the rate rows show).
MusicTimeline timelineOf(const QStringList &lines, std::optional<double> fps = std::nullopt)
{
    return ReadEdlTimeline(QStringLiteral("a.edl"), lines.join(QStringLiteral("\r\n")), {fps, nullptr})
        .timeline;
}

/// The cues as "TITLE IN OUT" with labels at the timeline's rate.
QStringList cuesOf(const MusicTimeline &timeline)
{
    QStringList cues;
    // Out labels are printed as stored; the rows treat out as the first frame after the cue, so a
    // next line starting at that label abuts rather than overlaps.
    for (const MusicCue &cue : JoinUsesIntoCues(timeline))
        cues.append(cue.workName + u' ' + FrameToTimecodeLabel(cue.record.in, timeline.rate) + u' ' +
                    FrameToTimecodeLabel(cue.record.out, timeline.rate));
    return cues;
}

/// bytes written to a file in a folder that lives as long as the test program.
QString writtenFile(const QByteArray &bytes)
{
    // Static so the folder, and every file written into it, stays readable until the program
    // exits; count gives each call its own name (1.edl, 2.edl, ...).
    static QTemporaryDir dir;
    static int count = 0;
    const QString path = dir.filePath(QStringLiteral("%1.edl").arg(++count));
    QFile file(path);
    // On a failed open or a short write the path is dropped and an empty string is returned, which
    // the caller passes on to the file reader as it is.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

// Each private slot is one test that QTest runs in order; slots ending in _data only declare
// columns and rows for the slot of the same name without the suffix.
class TestEdlTimeline : public QObject
{
    Q_OBJECT

private slots:
    // Each row shows one rule of how EDL event lines become uses and uses become cues.
    void cues_data()
    {
        QTest::addColumn<QStringList>("edl");
        QTest::addColumn<QStringList>("cues");
        // One clip-name comment reused after every event that should name BED.WAV.
        const QString name = QStringLiteral("* FROM CLIP NAME:  BED.WAV");
        // Same range on A1 and A2 with the same name: the tracks merge into a single cue.
        QTest::newRow("stereo pair is one cue")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"), name,
                           line("002", "A2", "01:00:00:00", "01:00:10:00"), name}
            << QStringList{"BED.WAV 01:00:00:00 01:00:10:00"};
        // The second piece starts at the first one's out label, so they join into one cue of 20
        // seconds.
        QTest::newRow("abutting piece joins")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"), name,
                           line("002", "A1", "01:00:10:00", "01:00:20:00"), name}
            << QStringList{"BED.WAV 01:00:00:00 01:00:20:00"};
        // Starting one frame after the previous out leaves a gap, so the work is cued twice.
        QTest::newRow("gap of one frame is two cues")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"), name,
                           line("002", "A1", "01:00:10:01", "01:00:20:00"), name}
            << QStringList{"BED.WAV 01:00:00:00 01:00:10:00", "BED.WAV 01:00:10:01 01:00:20:00"};
        // The two spellings differ only in case, so they count as one work; the overlapping ranges
        // 0–10 and 5–20 merge into 0–20 and the first spelling gives the title.
        QTest::newRow("case never splits a work")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"),
                           "* FROM CLIP NAME:  Nachtfahrt.mp3",
                           line("002", "A2", "01:00:05:00", "01:00:20:00"),
                           "* FROM CLIP NAME:  NACHTFAHRT.MP3"}
            << QStringList{"Nachtfahrt.mp3 01:00:00:00 01:00:20:00"};
        // The line the dissolve comes from has no length of its own; it plays until the dissolve ends.
        QTest::newRow("dissolve") << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"),
                                                 "* FROM CLIP NAME:  ONE.WAV",
                                                 line("002", "A1", "01:00:10:00", "01:00:10:00"),
                                                 line("002", "A1", "01:00:10:00", "01:00:20:00", "D 025"),
                                                 "* FROM CLIP NAME:  ONE.WAV",
                                                 "* TO CLIP NAME:  TWO.WAV"}
                                  << QStringList{"ONE.WAV 01:00:00:00 01:00:11:00",
                                                 "TWO.WAV 01:00:10:00 01:00:20:00"};
        // The black line names no clip and so gives no cue; the wipe line itself is an ordinary
        // use of BED.WAV.
        QTest::newRow("wipe from black")
            << QStringList{"001  BL       A1   C        00:00:00:00 00:00:00:00 01:00:00:00 01:00:00:00",
                           line("001", "A1", "01:00:00:00", "01:00:10:00", "W001 010"), name}
            << QStringList{"BED.WAV 01:00:00:00 01:00:10:00"};
        // Equal in and out give an empty range, which is dropped without a warning (cues() checks
        // for none).
        QTest::newRow("zero-length line is no cue")
            << QStringList{line("001", "A1", "01:00:10:00", "01:00:10:00"), name} << QStringList{};
        // A reversed range is dropped the same way, also without a warning.
        QTest::newRow("out before in is no cue")
            << QStringList{line("001", "A1", "01:00:10:00", "01:00:00:00"), name} << QStringList{};
        // The first name line ends with the blank at the cut; that blank is dropped and ".MP3" is
        // appended directly.
        QTest::newRow("wrapped name joined")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"),
                           "* FROM CLIP NAME:  SFP CD697 08 SFP LAND BRIDGE ", "* .MP3"}
            << QStringList{"SFP CD697 08 SFP LAND BRIDGE.MP3 01:00:00:00 01:00:10:00"};
        // A cut inside a word: "SO" and "NG.WAV" are joined with nothing between them.
        QTest::newRow("wrapped inside a word") << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"),
                                                              "* FROM CLIP NAME:  LONG SO", "* NG.WAV"}
                                               << QStringList{"LONG SONG.WAV 01:00:00:00 01:00:10:00"};
        // BED.WAV already has an extension, so the following "* .MP3" line is not taken as its
        // rest.
        QTest::newRow("comment after a complete name stays apart")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"), name, "* .MP3"}
            << QStringList{"BED.WAV 01:00:00:00 01:00:10:00"};
        // A SOURCE FILE comment alone is enough to name the use.
        QTest::newRow("SOURCE FILE names it")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"), "* SOURCE FILE:  BED.WAV"}
            << QStringList{"BED.WAV 01:00:00:00 01:00:10:00"};
        // A TO CLIP NAME comment alone names it too, with no FROM line.
        QTest::newRow("TO-only event")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"), "* TO CLIP NAME:  BED.WAV"}
            << QStringList{"BED.WAV 01:00:00:00 01:00:10:00"};
        // The name has no usable extension before ".SUB.01", so the use stays unnamed (see
        // namesAndKinds) and gives no cue.
        QTest::newRow("name cut before its extension is no cue")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"),
                           "* FROM CLIP NAME:  SONG 08 S.SUB.01"}
            << QStringList{};
        // Track "V " is video, so the line yields no use at all, not just no cue.
        QTest::newRow("video track is no use")
            << QStringList{line("001", "V ", "01:00:00:00", "01:00:10:00"), name} << QStringList{};
        // AA/V and B count as audio tracks; the ranges are ten seconds apart, so two cues result.
        QTest::newRow("AA/V and B carry audio")
            << QStringList{line("001", "AA/V", "01:00:00:00", "01:00:10:00"), name,
                           line("002", "B ", "01:00:20:00", "01:00:30:00"), name}
            << QStringList{"BED.WAV 01:00:00:00 01:00:10:00", "BED.WAV 01:00:20:00 01:00:30:00"};
    }
    void cues()
    {
        QFETCH(QStringList, edl);
        // Read at 25 fps, so the dissolve's duration 025 is 25 frames, one second: ONE.WAV runs
        // from 01:00:00:00 to 01:00:11:00 while TWO.WAV starts at 01:00:10:00.
        const MusicTimeline timeline = timelineOf(edl, 25);
        QTEST(cuesOf(timeline), "cues");
        // Every row, including the dropped empty and reversed ranges, must read without a warning.
        QVERIFY(timeline.warnings.isEmpty());
    }

    // Names the editing system wrapped: cut at a fixed width (83 characters with the one blank after the
    // cut), the rest on "* " lines as the name goes on. The first lines are TL01's.
    void wrappedNames_data()
    {
        QTest::addColumn<QStringList>("edl");
        QTest::addColumn<QStringList>("cues");
        const QString from = QStringLiteral("* FROM CLIP NAME:  ");
        // Shared head of four names whose cut falls at different points near the end of the line.
        const QString block = QStringLiteral("SFP CD297 ELIMINATION CHALLENGE TENSION 2 16 SFP CHOPP");
        // Each first line ends with the blank at the cut and the rest follows on the next comment
        // line; the four variants give the same kind of result, and the events lie ten seconds
        // apart so each stays its own cue even where names match.
        QTest::newRow("cut inside the extension")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"),
                           from + block + "I BLOCK.M ",
                           "* P3",
                           line("002", "A1", "01:00:20:00", "01:00:30:00"),
                           from + block + "IN BLOCK. ",
                           "* MP3",
                           line("003", "A1", "01:00:40:00", "01:00:50:00"),
                           from + block + "ING BLOCK ",
                           "* .MP3",
                           line("004", "A1", "01:01:00:00", "01:01:10:00"),
                           from + block + "ING BLOCK ",
                           "* .MP3"}
            << QStringList{"SFP CD297 ELIMINATION CHALLENGE TENSION 2 16 SFP CHOPPI BLOCK.MP3 01:00:00:00 "
                           "01:00:10:00",
                           "SFP CD297 ELIMINATION CHALLENGE TENSION 2 16 SFP CHOPPIN BLOCK.MP3 01:00:20:00 "
                           "01:00:30:00",
                           "SFP CD297 ELIMINATION CHALLENGE TENSION 2 16 SFP CHOPPING BLOCK.MP3 01:00:40:00 "
                           "01:00:50:00",
                           "SFP CD297 ELIMINATION CHALLENGE TENSION 2 16 SFP CHOPPING BLOCK.MP3 01:01:00:00 "
                           "01:01:10:00"};
        // Track A9 is still audio; "M" and "E.MP3" join with no blank into "ME.MP3".
        QTest::newRow("cut inside a word") << QStringList{line("001", "A9", "01:00:00:00", "01:00:10:00"),
                                                          "* FROM CLIP NAME:  SFP CD341 CONTEMPORARY INDIE "
                                                          "ROCK SOUNDTRACK 08 SFP LIGHT FOR M ",
                                                          "* E.MP3"}
                                           << QStringList{"SFP CD341 CONTEMPORARY INDIE ROCK SOUNDTRACK 08 "
                                                          "SFP LIGHT FOR ME.MP3 01:00:00:00 01:00:10:00"};
        // The FROM and TO names of one clip wrap at different places (their keywords differ in length); the
        // TO name's rest starts with the blank where it was cut. One work, played through the dissolve.
        const QString trialFrom = QStringLiteral(
            "* FROM CLIP NAME:  SFP CD296 ELIMINATION CHALLENGE TENSION 1 04 SFP ELIMINATION TI ");
        // Event 001, the zero-length from line and the dissolve all resolve to the same work, so
        // the dissolve is from a work to itself and the result is one cue from 0 to 20 seconds;
        // the TO rest's leading blank belongs to the name.
        QTest::newRow("dissolve wrapped at different places")
            << QStringList{line("001", "A7", "01:00:00:00", "01:00:10:00"),
                           trialFrom,
                           "* ME (BED NO DRONE).MP3",
                           line("002", "A7", "01:00:10:00", "01:00:10:00"),
                           line("002", "A7", "01:00:10:00", "01:00:20:00", "D 025"),
                           trialFrom,
                           "* ME (BED NO DRONE).MP3 ",
                           "* TO CLIP NAME:  SFP CD296 ELIMINATION CHALLENGE TENSION 1 04 SFP ELIMINATION "
                           "TIME ",
                           "*  (BED NO DRONE).MP3"}
            << QStringList{
                   "SFP CD296 ELIMINATION CHALLENGE TENSION 1 04 SFP ELIMINATION TIME (BED NO DRONE).MP3 "
                   "01:00:00:00 01:00:20:00"};
        // Three lines: the first rest joins "TWI" to "CE" with no blank, while the second rest
        // starts with a blank, which is kept, giving "VER FINAL".
        QTest::newRow("cut twice, the second time before a blank")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"),
                           "* FROM CLIP NAME:  SFP CD999 LONG LIBRARY NAME FOR A TEST OF A NAME THAT WRAPS "
                           "TWI ",
                           "* CE OVER THREE LINES 07 SFP ALONG THE RIVER (ALT MIX WITH STRINGS) UNDERSCORE "
                           "VER ",
                           "*  FINAL CUT.MP3"}
            << QStringList{"SFP CD999 LONG LIBRARY NAME FOR A TEST OF A NAME THAT WRAPS TWICE OVER THREE "
                           "LINES 07 SFP "
                           "ALONG THE RIVER (ALT MIX WITH STRINGS) UNDERSCORE VER FINAL CUT.MP3 01:00:00:00 "
                           "01:00:10:00"};
        // A whole name that happens to fill the line, and a note after it.
        QTest::newRow("note after a full-width name stays apart")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"),
                           "* FROM CLIP NAME:  SFP CD297 ELIMINATION CHALLENGE TENSION 2 16 SFP CHOP "
                           "BLOCK.MP3 ",
                           "* * FREEZE FRAME"}
            << QStringList{
                   "SFP CD297 ELIMINATION CHALLENGE TENSION 2 16 SFP CHOP BLOCK.MP3 01:00:00:00 01:00:10:00"};
        // SOURCE FILE names wrap by the same rule as clip names.
        QTest::newRow("wrapped SOURCE FILE names it")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:10:00"),
                           "* SOURCE FILE:  SFP CD341 CONTEMPORARY INDIE ROCK SOUNDTRACK 08 SFP LIGHT FOR "
                           "ME.M ",
                           "* P3"}
            << QStringList{"SFP CD341 CONTEMPORARY INDIE ROCK SOUNDTRACK 08 SFP LIGHT FOR ME.MP3 01:00:00:00 "
                           "01:00:10:00"};
    }
    void wrappedNames()
    {
        QFETCH(QStringList, edl);
        // Only the cues are checked here; warnings are not.
        QTEST(cuesOf(timelineOf(edl, 25)), "cues");
    }

    void namesAndKinds()
    {
        const MusicTimeline timeline = timelineOf(
            {line("001", "A1", "01:00:00:00", "01:00:10:00"), "* SOURCE FILE:  BED.WAV",
             line("002", "A1", "01:00:10:00", "01:00:20:00"), "* TO CLIP NAME:  TWO.MP3.SUB.01",
             line("003", "A1", "01:00:20:00", "01:00:30:00"), "* FROM CLIP NAME:  SONG 08 S.SUB.01",
             line("004", "A1", "01:00:30:00", "01:00:40:00")});
        QCOMPARE(timeline.uses.size(), 4);
        // The SOURCE FILE text becomes the media path as well as the name.
        QCOMPARE(timeline.uses[0].nameSource, UseNameSource::SourceFile);
        QCOMPARE(timeline.uses[0].mediaPath, QStringLiteral("BED.WAV"));
        QCOMPARE(timeline.uses[1].nameSource, UseNameSource::ToClipName);
        // The ".SUB.01" after a real extension is dropped from the work name.
        QCOMPARE(timeline.uses[1].workName, QStringLiteral("TWO.MP3"));
        // A named use points at its name comment's line (4), not at its event line (3).
        QCOMPARE(timeline.uses[1].line, 4);
        QCOMPARE(timeline.uses[2].kind, UseKind::Unnamed);
        // An unnamed use still keeps the clip text it was given.
        QCOMPARE(timeline.uses[2].clip, QStringLiteral("SONG 08 S.SUB.01"));
        QCOMPARE(timeline.uses[3].kind, UseKind::Unnamed);
        QCOMPARE(timeline.uses[3].line, 7); // no name: the event line
    }

    // Real length of one range at the rate the EDL is read at: seconds begun, and in frames mode the
    // seconds elapsed with the frames after them.
    void rates_data()
    {
        QTest::addColumn<QStringList>("edl");
        // fps 0 stands for no rate given and is turned into nullopt in rates().
        QTest::addColumn<double>("fps"); // 0: none given
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("frames");
        QTest::addColumn<int>("warnings");
        const QString name = QStringLiteral("* FROM CLIP NAME:  BED.WAV");
        // 01:00:00:00 to 01:10:00:00 at 25 is 15000 frames, exactly 600 seconds, so both texts
        // show ten minutes.
        QTest::newRow("25 when the EDL says nothing")
            << QStringList{line("001", "A1", "01:00:00:00", "01:10:00:00"), name} << 0.0 << "25"
            << "10:00"
            << "00:10:00:00" << 0;
        // Ten drop-frame minutes are 18000 − 9 × 2 = 17982 frames, a little under 600 seconds at
        // 29.97: begun seconds give 10:00, and elapsed time gives 9:59 with 29 frames after it.
        QTest::newRow("DROP FRAME without a rate is 29.97 DF")
            << QStringList{"FCM: DROP FRAME", line("001", "A1", "01:00:00:00", "01:10:00:00"), name} << 0.0
            << "29.97 DF"
            << "10:00"
            << "00:09:59:29" << 0;
        // Semicolons in the timecodes mark drop frame even with no FCM line.
        QTest::newRow("semicolons are drop frame")
            << QStringList{line("001", "A1", "01:00:00;00", "01:10:00;00"), name} << 0.0 << "29.97 DF"
            << "10:00"
            << "00:09:59:29" << 0;
        // Labels ;00 and ;01 do not exist at the start of minute 1, so 59;29 is followed directly
        // by 1:00;02; one frame begins one second.
        QTest::newRow("drop-frame minute boundary: 00:00:59;29 to 00:01:00;02 is one frame")
            << QStringList{line("001", "A1", "00:00:59;29", "00:01:00;02"), name} << 29.97 << "29.97 DF"
            << "00:01"
            << "00:00:00:01" << 0;
        // Every tenth minute keeps labels ;00 and ;01, so 9:59;29 to 10:00;00 is one frame.
        QTest::newRow("tenth minute keeps its labels: 00:09:59;29 to 00:10:00;00")
            << QStringList{line("001", "A1", "00:09:59;29", "00:10:00;00"), name} << 29.97 << "29.97 DF"
            << "00:01"
            << "00:00:00:01" << 0;
        // Non-drop labels count 30 per second: 18000 frames at 29.97 are 600.6 seconds, so the
        // begun seconds are 601 and the 0.6 second left is 17 whole frames.
        QTest::newRow("29.97 non-drop: ten minutes of labels are 600.6 s")
            << QStringList{"FCM: NON-DROP FRAME", line("001", "A1", "01:00:00:00", "01:10:00:00"), name}
            << 29.97 << "29.97"
            << "10:01"
            << "00:10:00:17" << 0;
        // 14400 frames at 23.976 are 600.6 seconds; 0.6 second is 14 whole frames at that rate.
        QTest::newRow("23.976: ten minutes of labels are 600.6 s")
            << QStringList{line("001", "A1", "01:00:00:00", "01:10:00:00"), name} << 23.976 << "23.976"
            << "10:01"
            << "00:10:00:14" << 0;
        // At 59.94 four labels drop per minute: 36000 − 36 = 35964 frames, just under 600 seconds.
        QTest::newRow("59.94 drop frame")
            << QStringList{"FCM: DROP FRAME", line("001", "A1", "01:00:00:00", "01:10:00:00"), name} << 59.94
            << "59.94 DF"
            << "10:00"
            << "00:09:59:59" << 0;
        // One frame at 25 is 0.04 second, which still counts as one second begun.
        QTest::newRow("a frame is a second begun")
            << QStringList{line("001", "A1", "01:00:00:00", "01:00:00:01"), name} << 25.0 << "25"
            << "00:01"
            << "00:00:00:01" << 0;
        // A given rate wins over FCM: the EDL is read at 25 and the clash is reported as one
        // warning.
        QTest::newRow("given 25 against DROP FRAME is told")
            << QStringList{"FCM: DROP FRAME", line("001", "A1", "01:00:00:00", "01:10:00:00"), name} << 25.0
            << "25"
            << "10:00"
            << "00:10:00:00" << 1;
        // Frame 27 does not exist at 25, so the line yields no cue and both length texts stay
        // empty.
        QTest::newRow("frames beyond the rate are told, the line left out")
            << QStringList{line("001", "A1", "01:00:00:27", "01:10:00:00"), name} << 25.0 << "25"
            << ""
            << "" << 1;
    }
    void rates()
    {
        QFETCH(QStringList, edl);
        QFETCH(double, fps);
        const MusicTimeline timeline = timelineOf(edl, fps > 0 ? std::optional<double>(fps) : std::nullopt);
        QTEST(timeline.rate.text(), "rate");
        QTEST(int(timeline.warnings.size()), "warnings");
        const QList<MusicCue> cues = JoinUsesIntoCues(timeline);
        QString length, frames;
        // With no cue the strings stay empty, matching the rows that expect "".
        if (!cues.isEmpty()) {
            // true asks for whole seconds begun; false for seconds elapsed plus the frames after
            // them.
            length = RealLengthText(cues[0].frames(), timeline.rate, true);
            frames = RealLengthText(cues[0].frames(), timeline.rate, false);
        }
        QTEST(length, "length");
        QTEST(frames, "frames");
    }

    // Every event line a rate cannot read is kept with its timecodes and told, not only the first: at 25,
    // frames 25 to 29 of a 29.97 EDL do not exist.
    void everyUnreadableLineIsKept()
    {
        const QString name = QStringLiteral("* FROM CLIP NAME:  BED.WAV");
        // Event lines fall on 1, 3, 5 and 7: 001 starts at frame 27, both 003 lines end at frames
        // 26 and 28, and only 002 fits a 25 fps rate.
        const MusicTimeline timeline = timelineOf({line("001", "A1", "01:00:00:27", "01:00:05:00"), name,
                                                   line("002", "A1", "01:00:05:00", "01:00:10:00"), name,
                                                   line("003", "A1", "01:00:10:00", "01:00:12:26"), name,
                                                   line("003", "A2", "01:00:10:00", "01:00:12:28"), name},
                                                  25.0);
        QCOMPARE(timeline.uses.size(), 1);
        QCOMPARE(timeline.uses[0].event, QStringLiteral("002"));
        // Each unreadable line is kept in order with its clip and raw timecode text instead of
        // being lost.
        QCOMPARE(timeline.unreadable.size(), 3);
        QCOMPARE(timeline.unreadable[0].use.event, QStringLiteral("001"));
        QCOMPARE(timeline.unreadable[0].use.clip, QStringLiteral("BED.WAV"));
        QCOMPARE(timeline.unreadable[0].recordIn, QStringLiteral("01:00:00:27"));
        QCOMPARE(timeline.unreadable[0].eventLine, 1);
        QCOMPARE(timeline.unreadable[2].eventLine, 7);
        QCOMPARE(timeline.unreadable[2].recordOut, QStringLiteral("01:00:12:28"));
        // One warning gathers all three lines and their event numbers rather than one warning per
        // line.
        QCOMPARE(timeline.warnings.size(), 1);
        const TimelineWarning &warning = timeline.warnings[0];
        QCOMPARE(warning.kind, TimelineWarning::Kind::EdlUnreadableTimecodes);
        QCOMPARE(warning.label, QStringLiteral("25"));
        QCOMPARE(warning.lines, (QList<int>{1, 5, 7}));
        QCOMPARE(warning.names, (QStringList{"001", "003", "003"}));
    }

    // An EDL held as its bytes stands for the text the file reader decodes: its lines, where they start,
    // and any run of them decoded; the timeline read a line at a time is the one read from the whole text.
    void textHeldAsBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Four lines with LF breaks; the last name contains non-ASCII bytes so decoding beyond
        // ASCII is exercised.
        const QByteArray list = line("001", "A1", "01:00:00:00", "01:00:10:00").toUtf8() +
                                "\n* FROM CLIP NAME:  SONG.MP3\n" +
                                line("002", "A2", "01:00:10:00", "01:00:20:00").toUtf8() +
                                "\n* FROM CLIP NAME:  NACHTFAHRT \xC3\x89\xF0\x9D\x84\x9E.WAV\n";
        QTest::newRow("LF") << list;
        QTest::newRow("CR LF") << QByteArray(list).replace("\n", "\r\n");
        QTest::newRow("CR") << QByteArray(list).replace('\n', '\r');
        // An extra CR and LF after the first name line add blank lines.
        QTest::newRow("CR and LF, blank lines") << QByteArray(list).replace("MP3\n", "MP3\r\r\n\n");
        // Two marks in a row are prepended, not just one.
        QTest::newRow("byte-order marks") << "\xEF\xBB\xBF\xEF\xBB\xBF" + list;
        // chopped(1) removes the final LF.
        QTest::newRow("no final line break") << list.chopped(1);
        // A NUL byte lands in the middle of the text.
        QTest::newRow("NUL") << QByteArray(list).insert(list.size() / 2, '\0');
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("line breaks only") << QByteArray("\r\n\n\r");
    }
    void textHeldAsBytes()
    {
        QFETCH(QByteArray, bytes);
        const QString text = DecodeEdlText(bytes);
        const QStringList lines = SplitLines(text);
        const EdlTextLines held = EdlTextLines::fromBytes(bytes);
        // The held lines must match the decoded text split by SplitLines, count for count.
        QCOMPARE(held.lineCount(), lines.size());
        QCOMPARE(held.size(), text.size());
        QString buffer;
        // Asking for a range past the last line still yields the whole decoded text; the result is
        // copied into a QString before buffer is reused.
        QCOMPARE(held.text(1, held.lineCount() + 2, &buffer).toString(), text);
        qsizetype position = 0;
        // The start and text checks require every line, the last included, to be followed by CR LF
        // in the decoded text, whatever breaks the bytes used; so each start lies two characters
        // past the previous line's end.
        for (int n = 1; n <= held.lineCount(); ++n) {
            QCOMPARE(held.start(n), position);
            QCOMPARE(held.lineOf(position), n);
            QCOMPARE(held.lineText(n), lines[n - 1]);
            QCOMPARE(held.text(n, n + 1, &buffer).toString(), lines[n - 1] + QStringLiteral("\r\n"));
            position += lines[n - 1].size() + 2;
        }

        // The loop runs one step past the last line, so the reader is also given whatever text
        // returns there, just before finish().
        EdlTimelineReader reader(QStringLiteral("a.edl"), {25, nullptr});
        for (int n = 1; n <= held.lineCount() + 1; ++n)
            reader.read(held.text(n, n + 1, &buffer));
        const MusicTimeline whole = ReadEdlTimeline(QStringLiteral("a.edl"), text, {25, nullptr}).timeline;
        const MusicTimeline pieces = reader.finish().timeline;
        QCOMPARE(pieces.uses, whole.uses);
        QCOMPARE(pieces.events, whole.events);
        // The same bytes written to a file and read from its path must give the same uses as the
        // text read at once.
        QCOMPARE(ReadEdlTimelineFile(writtenFile(bytes), 25).uses, whole.uses);
    }

    // The TV music list whose long library names the editing system wraps over two lines.
    void tvMusicList()
    {
        // No rate is given, so the file's own rate (drop frame) is taken.
        const MusicTimeline timeline =
            ReadEdlTimelineFile(kCorpus + QStringLiteral("tv-music-list-lf.edl"), std::nullopt);
        QCOMPARE(timeline.rate.text(), QStringLiteral("29.97 DF"));
        QCOMPARE(timeline.title, QStringLiteral("12_16 TL01 MUSIC"));
        const QList<MusicCue> cues = JoinUsesIntoCues(timeline);
        QCOMPARE(cues.size(), 67);
        bool landBridge = false;
        for (const MusicCue &cue : cues) {
            // No cue in this list may have an empty record range.
            QVERIFY(!cue.record.isEmpty());
            landBridge =
                landBridge ||
                cue.workName == u"SFP CD697 AMBIENT INDIE POST ROCK SOUNDTRACK 08 SFP LAND BRIDGE.MP3";
        }
        QVERIFY(landBridge);

        // The cues as spans: the same cues in the same order, their works numbered by key, the case of a
        // title aside.
        WorkNumbers works;
        // Spans are built alongside a WorkNumbers table that they fill with the works they use.
        const std::vector<CueSpan> spans = JoinUsesIntoCueSpans(timeline, works);
        QCOMPARE(qsizetype(spans.size()), cues.size());
        for (qsizetype i = 0; i < cues.size(); ++i) {
            QCOMPARE(spans[size_t(i)].record.in, cues[i].record.in);
            QCOMPARE(spans[size_t(i)].record.out, cues[i].record.out);
            // A span keeps only the first use of its cue, and its work is referred to by number in
            // works.
            QCOMPARE(spans[size_t(i)].firstUse, cues[i].uses.first());
            QCOMPARE(works.keyOf(spans[size_t(i)].work), cues[i].key);
        }
        // A leading blank and case are ignored when works are numbered, so both spellings get the
        // same number.
        QCOMPARE(works.numberOf(QStringLiteral(" titelmusik.mp3")),
                 works.numberOf(QStringLiteral("TITELMUSIK.MP3")));
        // An unknown key gives -1 rather than a number.
        QCOMPARE(works.findKey(WorkKey(QStringLiteral("no such work"))), qsizetype(-1));
    }
};

// No application object is made, since nothing here needs an event loop; the moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_APPLESS_MAIN(TestEdlTimeline)
#include "tst_edltimeline.moc"
