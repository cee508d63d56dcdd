/*
 * Qt Test cases for the EDL check, which turns EDL text or files into a CheckReport holding
 * findings, corrected cue rows and per-work totals. Most slots build a small EDL in memory with
 * the helpers below and pass it to CheckEdls through checkText. Other slots read files under the
 * test data directory with CheckEdlFiles, always with the German locale and a frame rate given as
 * text. Each slot ending in _data fills a row table, and the slot of the same name without the
 * suffix checks every row. The tolerant reader, HasAudioExtension and the German finding texts are
 * tested directly as well.
 */
#include "base/errors.h"
#include "check/cleanuptrace.h"
#include "check/edlcheck.h"
#include "common/testfiles.h"
#include "edl/cleanup.h"
#include "edl/cuetable.h"
#include "edl/edlfile.h"
#include "edl/eventlisting.h"
#include "timeline/edlreader.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

// Root of the test data files, fixed at build time by the TARVELLO_TEST_DATA macro; the file-based
// slots append relative paths to it.
const QString kData = QStringLiteral(TARVELLO_TEST_DATA);
// Passed to every check. Under this locale the frame rate is read with a decimal comma, so "29,97"
// is accepted and "29.97" is rejected (see badFrameRate).
const QLocale kGerman(QLocale::German, QLocale::Germany);

/// An EDL from lines, each followed by CR LF, as the file reader hands it over.
QString edl(const QStringList &lines)
{
    return JoinLines(lines);
}

// Builds a cut event on reel SONG, track A1, with source 00:00:00:00 to 00:00:10:00 and the given
// record times. For example, eventLine("001", "01:00:00:00", "01:00:10:00") is a 10 s cut at one
// hour.
QString eventLine(const QString &number, const QString &recordIn, const QString &recordOut)
{
    return number + QStringLiteral("  SONG     A1    C        00:00:00:00 00:00:10:00 ") + recordIn + u' ' +
           recordOut;
}

// Checks a single source named "a.edl", so every finding carries that file name. The default rate
// is 25, with withoutFrames true.
CheckReport checkText(const QString &text, const QString &fps = QStringLiteral("25"),
                      bool withoutFrames = true)
{
    return CheckEdls({{QStringLiteral("a.edl"), text}}, fps, withoutFrames, kGerman);
}

// Sorts and removes duplicates, so tests compare only which kinds occurred, not how often or in
// what order.
QStringList kindsOf(const CheckReport &report)
{
    QStringList kinds;
    for (const Finding &f : report.findings)
        kinds.append(f.kind);
    kinds.sort();
    kinds.removeDuplicates();
    return kinds;
}

// The FindingKind constants are UTF-16 literals; this wraps one as a QString so it compares equal
// to Finding::kind.
QString k(const char16_t *kind)
{
    return QString::fromUtf16(kind);
}

} // namespace

// Runs without an application object. Every private slot is one test, and QTest pairs each
// name_data slot with the slot called name.
class TestEdlCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elevenLineExample()
    {
        const CheckReport report = CheckEdlFiles({kData + QStringLiteral("/eleven-line-example.edl")},
                                                 QStringLiteral("25"), true, kGerman);
        const QString file = kData + QStringLiteral("/eleven-line-example.edl");
        // events() counts every event read, while listed() counts only those the listing accepted.
        QCOMPARE(report.events(), 4);
        QCOMPARE(report.listed(), 2);
        QVERIFY(report.findings.contains(Finding{k(FindingKind::NameFromOtherEvent), file, "002", 11,
                                                 "CLAUDIA.WAV", QStringLiteral("CLIA.WAV")}));
        QVERIFY(report.findings.contains(Finding{k(FindingKind::TextRemoved), file, "002", 11, "CLAUDIA.WAV",
                                                 QStringLiteral("CLIA.WAV")}));
        // The clip field keeps the name as written, with its small letters, and the optional last
        // field is empty here.
        QVERIFY(report.findings.contains(
            Finding{k(FindingKind::SkippedSmallLetters), file, "003", 9, "Night Drive.mp3", std::nullopt}));

        // The length column counts seconds begun. Event 001 runs from 01:00:05:00 to 01:00:35:12,
        // which is 30 s 12 frames, shown as "00:31". Event 003 still gets a row even though its
        // name drew the SkippedSmallLetters finding.
        const QList<CorrectedRow> expected{
            {file, "001", 5, "01:00:05:00", "01:00:35:12", "00:31", "SUNRISE THEME.MP3"},
            {file, "003", 9, "01:00:40:12", "01:00:50:12", "00:10", "Night Drive.mp3"},
            {file, "004", 11, "01:00:50:12", "01:01:10:12", "00:20", "CLAUDIA.WAV"},
        };
        QCOMPARE(report.corrected, expected);
    }

    // Upper-case names on one line each, no trailing spaces: nothing to report, and the corrected list has
    // the cue table's rows (its lengths in real time); the stereo pair counts once, and two reels total
    // together.
    void cleanReelsAgreeWithCueTable()
    {
        const QString reel1 = kData + QStringLiteral("/check/clean-stereo-pair.edl");
        const QString reel2 = kData + QStringLiteral("/check/clean-second-reel.edl");
        // Repeats the comparison in both length modes, because the cue table and the corrected
        // list must agree in each.
        for (bool withoutFrames : {true, false}) {
            const CheckReport report =
                CheckEdlFiles({reel1, reel2}, QStringLiteral("25"), withoutFrames, kGerman);
            QCOMPARE(report.findings, QList<Finding>{});
            // Builds the reference cue table per reel from the listing's lines, then joins the
            // reels in the order given.
            QList<CueRow> cueTable;
            for (const QString &path : {reel1, reel2})
                cueTable +=
                    ComputeCueTable(ListEdlFile(path).lines, QStringLiteral("25"), withoutFrames, kGerman)
                        .rows;
            // Column 2 is cleared in both lists, so it is left out of the comparison. Column 3 is
            // trimmed only on the cue-table side.
            for (CueRow &row : cueTable) {
                row.fields[3] = row.fields[3].trimmed();
                row.fields[2].clear();
            }
            QList<CueRow> corrected;
            for (const CorrectedRow &row : report.corrected) {
                corrected.append(row.toCueRow());
                corrected.last().fields[2].clear();
            }
            // Both lists are sorted by their fields, so the comparison does not depend on the
            // order either side produces rows in.
            std::sort(cueTable.begin(), cueTable.end(), [](auto &a, auto &b) { return a.fields < b.fields; });
            std::sort(corrected.begin(), corrected.end(),
                      [](auto &a, auto &b) { return a.fields < b.fields; });
            QCOMPARE(corrected, cueTable);
        }
        const CheckReport report = CheckEdlFiles({reel1, reel2}, QStringLiteral("25"), true, kGerman);
        // SUNRISE THEME.MP3 appears as three cues totalling 31 + 20 + 30 = 81 s, shown as minutes
        // and seconds, "01:21". The stereo pair has already been counted as one cue.
        const QList<TitleTotal> totals{
            {"SUNRISE THEME.MP3", 3, 31 + 20 + 30, "01:21"},
            {"NIGHT DRIVE.WAV", 1, 10, "00:10"},
            {"HARBOUR.M4A", 1, 5, "00:05"},
        };
        QCOMPARE(report.totals, totals);
    }

    // Each row is an EDL as a list of lines, a rate, and the kinds expected. A row that expects
    // several kinds must list them in the sorted order kindsOf produces, because QCOMPARE checks
    // the lists element by element.
    void findingKinds_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QStringList>("kinds");
        // e1 and e2 are two abutting 10 s cuts, used as neutral carriers for the comment lines
        // under test.
        const QString e1 = eventLine("001", "01:00:00:00", "01:00:10:00");
        const QString e2 = eventLine("002", "01:00:10:00", "01:00:20:00");
        QTest::newRow("small letters in the extension")
            << QStringList{e1, "* FROM CLIP NAME:  NIGHT.mp3"} << "25"
            << QStringList{k(FindingKind::SkippedSmallLetters)};
        QTest::newRow("small letters before the dot")
            << QStringList{e1, "* FROM CLIP NAME:  Song.MP3"} << "25"
            << QStringList{k(FindingKind::SkippedSmallLetters)};
        QTest::newRow("name cut at a small letter")
            << QStringList{e1, "* FROM CLIP NAME:  sONG.MP3"} << "25" << QStringList{k(FindingKind::NameCut)};
        QTest::newRow("AIF not listed") << QStringList{e1, "* FROM CLIP NAME:  BED.AIF"} << "25"
                                        << QStringList{k(FindingKind::SkippedExtension)};
        QTest::newRow("flac in small letters") << QStringList{e1, "* FROM CLIP NAME:  bed.flac"} << "25"
                                               << QStringList{k(FindingKind::SkippedExtension)};
        QTest::newRow("accent outside the name class") << QStringList{e1, "* FROM CLIP NAME:  CAFÉ.WAV"}
                                                       << "25" << QStringList{k(FindingKind::SkippedOther)};
        // The trailing space after BED.WAV makes the reader join that line with the SOURCE FILE
        // line that follows.
        QTest::newRow("trailing space joins the source file line")
            << QStringList{e1, "* FROM CLIP NAME:  BED.WAV ", "* SOURCE FILE: BED.WAV"} << "25"
            << QStringList{k(FindingKind::MergedLines)};
        QTest::newRow("AUD removed at the start of a name")
            << QStringList{e1, "* FROM CLIP NAME:  AUDIO ONE.WAV"} << "25"
            << QStringList{k(FindingKind::TextRemoved)};
        // The clip name ends in .01, which is not an audio extension, so the row expects two kinds
        // at once.
        QTest::newRow("editing system clip that is no audio")
            << QStringList{e1, "* FROM CLIP NAME:  A001C003.NEW.01"} << "25"
            << QStringList{k(FindingKind::NameWithoutExtension), k(FindingKind::NotAudio)};
        QTest::newRow("name cut before its extension")
            << QStringList{e1, "* FROM CLIP NAME:  SONG 08 S.SUB.01"} << "25"
            << QStringList{k(FindingKind::NameWithoutExtension)};
        QTest::newRow("video event takes the next music name")
            << QStringList{e1, "* FROM CLIP NAME:  SHOT.MOV", e2, "* FROM CLIP NAME:  BED.WAV"} << "25"
            << QStringList{k(FindingKind::NameFromOtherEvent), k(FindingKind::NameWithoutExtension)};
        QTest::newRow("title from the event's source file line")
            << QStringList{e1, "* FROM CLIP NAME:  Bed", "* SOURCE FILE: BED.WAV"} << "25"
            << QStringList{k(FindingKind::NameFromOtherLine)};
        QTest::newRow("title from the source file line of an event without clip name")
            << QStringList{e1, "* SOURCE FILE: BED.WAV"} << "25"
            << QStringList{k(FindingKind::NameFromOtherLine)};
        // The title starts on the event's own M2 line, joined to a note by its trailing space.
        QTest::newRow("title starting on the event's own M2 line")
            << QStringList{e1, "M2   SONG       037.5                00:00:00:00 ", "* NOTE ON THE MIX.WAV",
                           "* FROM CLIP NAME:  BED.WAV"}
            << "25" << QStringList{k(FindingKind::MergedLines), k(FindingKind::NameFromOtherLine)};
        // The listing takes the picture line's timecodes with the music name of the line the dissolve goes
        // to; that line is missing from the cue list.
        QTest::newRow("dissolve line whose name went into the other line's title")
            << QStringList{"001  SHOT     A1    C        00:00:00:00 00:00:00:00 01:00:00:00 01:00:00:00",
                           "001  SONG     A1    D    025 00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                           "* FROM CLIP NAME:  SHOT.MOV", "* TO CLIP NAME:  BED.WAV"}
            << "25" << QStringList{k(FindingKind::NameFromOtherLine), k(FindingKind::SkippedOther)};
        // A reversed record range is flagged, even when it is reversed by a single frame (next
        // row).
        QTest::newRow("record out before record in")
            << QStringList{eventLine("001", "01:00:10:00", "01:00:00:00"), "* FROM CLIP NAME:  BED.WAV"}
            << "25" << QStringList{k(FindingKind::RecordOutBeforeIn)};
        QTest::newRow("record out before record in by one frame")
            << QStringList{eventLine("001", "01:00:10:01", "01:00:10:00"), "* FROM CLIP NAME:  BED.WAV"}
            << "25" << QStringList{k(FindingKind::RecordOutBeforeIn)};
        // A zero-length event, with record out equal to record in, draws no finding at all.
        QTest::newRow("record out at record in")
            << QStringList{eventLine("001", "01:00:10:00", "01:00:10:00"), "* FROM CLIP NAME:  BED.WAV"}
            << "25" << QStringList{};
        // A drop-frame mode line clashes with 25 fps. At 29,97 both drop and non-drop mode lines
        // pass.
        QTest::newRow("drop frame at 25") << QStringList{"FCM: DROP FRAME", e1, "* FROM CLIP NAME:  BED.WAV"}
                                          << "25" << QStringList{k(FindingKind::FrameRateMismatch)};
        QTest::newRow("drop frame at 29,97")
            << QStringList{"FCM: DROP FRAME", e1, "* FROM CLIP NAME:  BED.WAV"} << "29,97" << QStringList{};
        QTest::newRow("non-drop at 29,97")
            << QStringList{"FCM: NON-DROP FRAME", e1, "* FROM CLIP NAME:  BED.WAV"} << "29,97"
            << QStringList{};
        // At 25 fps the frame field must stay below 25, so frame 25 is a rate mismatch. At 30 fps,
        // frame 29 is still in range.
        QTest::newRow("frame 25 at 25 fps")
            << QStringList{eventLine("001", "01:00:00:25", "01:00:10:00"), "* FROM CLIP NAME:  BED.WAV"}
            << "25" << QStringList{k(FindingKind::FrameRateMismatch)};
        QTest::newRow("frame 29 at 30 fps")
            << QStringList{eventLine("001", "01:00:00:29", "01:00:10:00"), "* FROM CLIP NAME:  BED.WAV"}
            << "30" << QStringList{};
    }
    void findingKinds()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, fps);
        QFETCH(QStringList, kinds);
        // Joins the lines as the file reader would, checks them at the row's rate, and compares
        // the set of kinds found.
        QCOMPARE(kindsOf(checkText(edl(lines), fps)), kinds);
    }

    // Each mode line names the event that follows it; one after the last event names none.
    void frameRateFindingsNameTheNextEvent()
    {
        const QString text =
            edl({"FCM: DROP FRAME", eventLine("001", "01:00:00:00", "01:00:10:00"), "FCM: NON-DROP FRAME",
                 eventLine("002", "01:00:10:00", "01:00:20:00"), "FCM: DROP FRAME", "FCM: DROP FRAME",
                 eventLine("003", "01:00:20:00", "01:00:30:00"), "FCM: DROP FRAME"});
        QStringList named;
        for (const Finding &f : checkText(text).findings)
            if (f.kind == k(FindingKind::FrameRateMismatch))
                named << f.event + u'@' + QString::number(f.line);
        QCOMPARE(named, (QStringList{"001@1", "003@5", "003@6", "@8"}));

        // A mode line between a dissolve's two lines belongs to that dissolve, not to the next event.
        const QString dissolve =
            edl({"001  SONG     A1    C        00:00:00:00 00:00:00:00 01:00:00:00 01:00:00:00",
                 "FCM: DROP FRAME",
                 "001  SONG     A1    D    025 00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                 "* FROM CLIP NAME:  ONE.WAV", "* TO CLIP NAME:  TWO.WAV",
                 eventLine("002", "01:00:10:00", "01:00:20:00"), "* FROM CLIP NAME:  BED.WAV"});
        named.clear();
        for (const Finding &f : checkText(dissolve).findings)
            if (f.kind == k(FindingKind::FrameRateMismatch))
                named << f.event + u'@' + QString::number(f.line);
        QCOMPARE(named, QStringList{"001@2"});
    }

    void tolerantReader()
    {
        // Tabs and runs of spaces, lower-case keywords, CR-only breaks, a dissolve's two lines, no name.
        const QString text =
            QStringLiteral("title: T\rfcm: drop frame\r"
                           "001\tREEL\tA\tC\t00:00:00:00 00:00:01:00  01:00:00:00\t01:00:01:00\r"
                           "*  from clip name:   BED.WAV  \r"
                           "002  R  A  C        00:00:00:00 00:00:00:00 01:00:01:00 01:00:01:00\r"
                           "002  R  A  D    010 00:00:00:00 00:00:02:00 01:00:01:00 01:00:03:00\r"
                           "* FROM CLIP NAME: ONE.WAV\r* TO CLIP NAME: TWO.WAV\r"
                           "003  R  V  C        00:00:00:00 00:00:02:00 01:00:03:00 01:00:05:00\r");
        // ReadEdlTolerantly gives the raw document structure, before any check or listing.
        const EdlDocument doc = ReadEdlTolerantly(text);
        QCOMPARE(doc.title, QStringLiteral("T"));
        QCOMPARE(doc.frameCodeModes.size(), 1);
        QVERIFY(doc.frameCodeModes[0].dropFrame);
        QCOMPARE(doc.events.size(), 3);
        // The tab and double-space separators still leave recordOut as the fourth timecode.
        QCOMPARE(doc.events[0].lines[0].recordOut, QStringLiteral("01:00:01:00"));
        // The keyword is matched without regard to case, and the padding around BED.WAV is dropped
        // from the value.
        QCOMPARE(doc.events[0].firstComment(EdlCommentKind::FromClipName)->value, QStringLiteral("BED.WAV"));
        QCOMPARE(doc.events[0].firstComment(EdlCommentKind::FromClipName)->line, 4);
        QCOMPARE(doc.events[1].lines.size(), 2);
        // The dissolve's transition field keeps the type and duration, "D" and "010", joined by a
        // single space.
        QCOMPARE(doc.events[1].lines[1].transition, QStringLiteral("D 010"));
        QCOMPARE(doc.events[2].comments.size(), 0);

        // The dissolve gives two corrected rows: the line it comes from with the "from" name, the line it
        // goes to with the "to" name.
        const CheckReport report = checkText(text, QStringLiteral("29,97"));
        QStringList titles;
        for (const CorrectedRow &row : report.corrected)
            titles.append(row.event + u' ' + row.workName);
        // Event 003 has no name and gives no row. Event 002's dissolve gives two rows, one per
        // name.
        QCOMPARE(titles, (QStringList{"001 BED.WAV", "002 ONE.WAV", "002 TWO.WAV"}));
    }

    // HasAudioExtension reports whether a name carries an audio extension. Through its pointer it
    // also gives the length up to the end of that extension. For example, "CHILI.MP3.SUB.01" gives
    // length 9, which covers "CHILI.MP3".
    void audioExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QString>("upToExtension");
        QTest::newRow("plain") << "BED.WAV" << true << "BED.WAV";
        QTest::newRow("small letters") << "Bed.aiff" << true << "Bed.aiff";
        QTest::newRow("subclip suffix") << "CHILI.MP3.SUB.01" << true << "CHILI.MP3";
        QTest::newRow("copy of a subclip") << "CHILI.AIF.SUB.01.COPY.02" << true << "CHILI.AIF";
        QTest::newRow("new clip of a picture") << "SHOT.TIF.NEW.01" << false << "";
        QTest::newRow("extension only in the middle") << "MP3 MIX.MOV" << false << "";
        QTest::newRow("no name before the dot") << ".WAV" << false << "";
    }
    void audioExtension()
    {
        QFETCH(QString, name);
        QFETCH(bool, audio);
        QFETCH(QString, upToExtension);
        qsizetype length = 0;
        // The length is compared only when the name counts as audio; for other names it is not
        // checked.
        QCOMPARE(HasAudioExtension(name, &length), audio);
        if (audio)
            QCOMPARE(name.left(length), upToExtension);
    }

    // Totals are the cues' totals: uses of one work that overlap or abut in one EDL are one cue, each cue
    // counts its seconds begun, titles differing only in case are one work.
    void totals_data()
    {
        QTest::addColumn<QList<QStringList>>("reels");
        QTest::addColumn<bool>("withoutFrames");
        QTest::addColumn<int>("cues");
        QTest::addColumn<QString>("length");
        // One use of a work: a cut event followed by its clip name line, with BED.WAV as the
        // default name.
        const auto use = [](const char *number, const char *in, const char *out,
                            const char *name = "BED.WAV") {
            return QStringList{eventLine(number, in, out), QStringLiteral("* FROM CLIP NAME:  ") + name};
        };
        // The ranges 0–10 s and 5–20 s merge into one 0–20 s cue, so the total is 20 s.
        QTest::newRow("overlapping ranges join")
            << QList<QStringList>{use("001", "01:00:00:00", "01:00:10:00") +
                                  use("002", "01:00:05:00", "01:00:20:00")}
            << true << 1 << "00:20";
        QTest::newRow("abutting ranges in any order join")
            << QList<QStringList>{use("001", "01:00:10:00", "01:00:20:00") +
                                  use("002", "01:00:00:00", "01:00:10:00")}
            << true << 1 << "00:20";
        // Here withoutFrames is false. Both ranges last 10 s 1 frame, so each counts 11 s begun,
        // giving 22 s. The one-frame gap between 10:01 and 10:02 keeps them apart as two cues.
        QTest::newRow("each cue counts its seconds begun")
            << QList<QStringList>{use("001", "01:00:00:00", "01:00:10:01") +
                                  use("002", "01:00:10:02", "01:00:20:03")}
            << false << 2 << "00:00:22";
        // Identical ranges in separate reels are not merged, because merging only happens within
        // one EDL.
        QTest::newRow("same range in two reels is two cues")
            << QList<QStringList>{use("001", "01:00:00:00", "01:00:10:00"),
                                  use("001", "01:00:00:00", "01:00:10:00")}
            << true << 2 << "00:20";
        // Bed.wav and BED.WAV make one total because they differ only in case. The uses are 20 s
        // apart, so they stay two cues.
        QTest::newRow("case never splits a work")
            << QList<QStringList>{use("001", "01:00:00:00", "01:00:10:00", "Bed.wav") +
                                  use("002", "01:00:30:00", "01:00:40:00", "BED.WAV")}
            << true << 2 << "00:20";
        // A range of 1 h 1 min 5 s is shown as "61:05"; the minutes are not wrapped into hours.
        QTest::newRow("minutes go past the hour")
            << QList<QStringList>{use("001", "01:00:00:00", "02:01:05:00")} << true << 1 << "61:05";
    }
    void totals()
    {
        QFETCH(QList<QStringList>, reels);
        QFETCH(bool, withoutFrames);
        QList<EdlSource> sources;
        // Each reel gets a distinct source name, reel0.edl, reel1.edl and so on, taken from the
        // list size before the append.
        for (const QStringList &reel : reels)
            sources.append({QStringLiteral("reel%1.edl").arg(sources.size()), edl(reel)});
        const CheckReport report = CheckEdls(sources, QStringLiteral("25"), withoutFrames, kGerman);
        // Every row uses a single work, so exactly one total is expected.
        QCOMPARE(report.totals.size(), 1);
        QTEST(report.totals[0].cues, "cues");
        QTEST(report.totals[0].length, "length");
    }

    // Each row is a rate text that the check must reject with an Error, together with that error's
    // exact message.
    void badFrameRate_data()
    {
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("message");
        QTest::newRow("dot under German settings") << "29.97"
                                                   << "'29.97' is not a valid floating point value";
        QTest::newRow("zero") << "0"
                              << "'' is not a valid floating point value";
        QTest::newRow("below one") << "0,5"
                                   << "Division by zero";
    }
    void badFrameRate()
    {
        QFETCH(QString, fps);
        QFETCH(QString, message);
        // Reaching QFAIL means no Error was thrown. Any other exception type is not caught here.
        try {
            checkText(edl({eventLine("001", "01:00:00:00", "01:00:01:00"), "* FROM CLIP NAME:  A.WAV"}), fps);
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.message(), message);
        }
    }

    // Real lists (tests/data/corpus/SOURCES.md): a video leader that takes a music name 75 lines further
    // down, titles joined with their patch and source lines, .AIF music left out.
    void realEdls_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("clip");
        QTest::newRow("leader takes a music name")
            << "dialogue-reel-aif-mp3.edl" << k(FindingKind::NameFromOtherEvent) << "001" << 76
            << "CASSIDY NABER -KF-2 TAKES.MP3";
        QTest::newRow("patch and source file joined")
            << "audio-list-wav-no-final-newline.edl" << k(FindingKind::MergedLines) << "003" << 11
            << "TC R1 V6 TEMP2 ST FX.WAV";
        QTest::newRow("title starting on the event's own M2 line")
            << "rough-cut-bom-umlaut.edl" << k(FindingKind::NameFromOtherLine) << "019" << 85
            << "M2   EVL1_GRN       081.1                00:00:06:02";
        // This finding has no clip, so its clip column is the empty string.
        QTest::newRow("FCM line between a dissolve's two lines")
            << "rough-cut-bom-umlaut.edl" << k(FindingKind::FrameRateMismatch) << "202" << 884 << "";
        QTest::newRow("AIF music not listed") << "tv-music-list-lf.edl" << k(FindingKind::SkippedExtension)
                                              << "038" << 86 << "PJP_URBAN RETRO_MB_BED.AIF";
    }
    void realEdls()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, event);
        QFETCH(int, line);
        QFETCH(QString, clip);
        const CheckReport report =
            CheckEdlFiles({kData + QStringLiteral("/corpus/") + file}, QStringLiteral("25"), true, kGerman);
        bool found = false;
        for (const Finding &f : report.findings)
            found = found || (f.kind == kind && f.event == event && f.line == line && f.clip == clip);
        QVERIFY2(found, qPrintable(kind + u' ' + event));
        // The report's listed count must equal the number of rows the plain listing gives for the
        // same file.
        QCOMPARE(report.listed(), ListEdlFile(kData + QStringLiteral("/corpus/") + file).lines.size());
    }

    // FindingKindText must have a text for every kind in FindingKinds(). Returning the key itself
    // counts as having no text.
    void everyKindHasGermanText()
    {
        for (const QString &kind : FindingKinds())
            QVERIFY2(FindingKindText(kind) != kind, qPrintable(kind));
    }
};

QTEST_APPLESS_MAIN(TestEdlCheck)
#include "tst_edlcheck.moc"
