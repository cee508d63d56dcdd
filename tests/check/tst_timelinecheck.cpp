/*
 * Qt Test cases for CheckFiles on timeline files in the xmeml, fcpxml and otio formats, alone and
 * mixed with EDL reels. The sample timelines below all describe the same three clips. initTestCase
 * writes Theme.wav and room.mov into a temporary directory, while gone/Lost.wav is never created,
 * so every sample yields a media-missing finding for Lost.wav. The slots write a timeline next to
 * those files, run the check, and compare the detected format, counts, corrected rows, totals and
 * findings. Other slots read timelines under the test data directory, turn reader warnings into
 * findings, and expect an error for a truncated file.
 */
#include "base/errors.h"
#include "check/timelinecheck.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tarvello;

namespace {

// Used for every check; with it the requested rate "29,97" is read with a decimal comma.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// One cut at 25 fps in each format: "Theme.wav" 10 s on A1 from a file that exists, "Lost.wav" 4 s after it
// from a file that does not, and "Room tone" on A2, whose name and file have no audio extension.
const char kXmeml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xmeml version="5"><sequence id="s"><name>Reel 1</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>
<media><audio>
<track>
<clipitem id="c1"><name>Theme.wav</name><start>0</start><end>250</end><in>0</in><out>250</out>
<file id="f1"><pathurl>Theme.wav</pathurl></file></clipitem>
<clipitem id="c2"><name>Lost.wav</name><start>250</start><end>350</end><in>0</in><out>100</out>
<file id="f2"><pathurl>gone/Lost.wav</pathurl></file></clipitem>
</track>
<track>
<clipitem id="c3"><name>Room tone</name><start>0</start><end>100</end><in>0</in><out>100</out>
<file id="f3"><pathurl>room.mov</pathurl></file></clipitem>
</track>
</audio></media></sequence></xmeml>
)";

// Holds the same three clips as kXmeml in seconds at frameDuration 1/25s. Room tone is attached to
// the Theme.wav clip on lane -1 rather than sitting on a second track.
const char kFcpxml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<fcpxml version="1.10"><resources>
<format id="r1" frameDuration="1/25s"/>
<asset id="a1" name="Theme.wav" src="Theme.wav" hasAudio="1"/>
<asset id="a2" name="Lost.wav" src="gone/Lost.wav" hasAudio="1"/>
<asset id="a3" name="Room tone" src="room.mov" hasAudio="1"/>
</resources>
<library><event><project name="Reel 1"><sequence format="r1"><spine>
<asset-clip ref="a1" offset="0s" start="0s" duration="10s" name="Theme.wav">
<asset-clip ref="a3" lane="-1" offset="0s" start="0s" duration="4s" name="Room tone"/>
</asset-clip>
<asset-clip ref="a2" offset="10s" start="0s" duration="4s" name="Lost.wav"/>
</spine></sequence></project></event></library></fcpxml>
)";

// Builds one clip as OTIO JSON at rate 25; for example, 250 frames is 10 s. The first arg call
// fills %1 and %2, and the second fills %3, the lowest placeholder left.
QByteArray otioClip(const char *name, const char *url, int frames)
{
    return QStringLiteral(R"({"OTIO_SCHEMA": "Clip.1", "name": "%1",
"source_range": {"OTIO_SCHEMA": "TimeRange.1",
 "start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 25, "value": 0},
 "duration": {"OTIO_SCHEMA": "RationalTime.1", "rate": 25, "value": %3}},
"media_reference": {"OTIO_SCHEMA": "ExternalReference.1", "target_url": "%2"}})")
        .arg(QLatin1String(name), QLatin1String(url))
        .arg(frames)
        .toUtf8();
}

// Lays out the clips as in kXmeml: Theme.wav (250 frames) and Lost.wav (100) on one audio track,
// and Room tone (100) on another. toldClipsAreFindings replaces exact substrings of this text, so
// its spacing and line breaks must stay as they are.
QByteArray otio()
{
    return R"({"OTIO_SCHEMA": "Timeline.1", "name": "Reel 1",
"global_start_time": {"OTIO_SCHEMA": "RationalTime.1", "rate": 25, "value": 0},
"tracks": {"OTIO_SCHEMA": "Stack.1", "children": [
{"OTIO_SCHEMA": "Track.1", "kind": "Audio", "children": [)" +
           otioClip("Theme.wav", "Theme.wav", 250) + ",\n" + otioClip("Lost.wav", "gone/Lost.wav", 100) +
           R"(]},
{"OTIO_SCHEMA": "Track.1", "kind": "Audio", "children": [)" +
           otioClip("Room tone", "room.mov", 100) + "]}]}}\n";
}

// A failed QVERIFY here records the failure and returns only from this helper; the calling slot
// carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

// Keeps the report's order and duplicates; callers sort when the order differs between formats.
QStringList kindsOf(const CheckReport &report)
{
    QStringList kinds;
    for (const Finding &f : report.findings)
        kinds.append(f.kind);
    return kinds;
}

} // namespace

class TestTimelineCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Must run before the other slots. Only Theme.wav and room.mov are created, so Lost.wav's path
    // stays missing.
    void initTestCase()
    {
        QVERIFY(fDir.isValid());
        writeFile(fDir.filePath("Theme.wav"), "RIFF");
        writeFile(fDir.filePath("room.mov"), "moov");
    }

    // Each format: its counts, the corrected rows and totals from its music, and the findings that apply to
    // a timeline (a file it names that is missing, a clip without a music name, a rate that contradicts).
    void formats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fps");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("kinds");
        // Sorted to match the sorted list that formats() builds from the report.
        const QStringList missingAndUnnamed{"media-missing", "name-without-extension"}; // sorted
        QTest::newRow("xmeml") << "reel.xml" << QByteArray(kXmeml) << ""
                               << "xmeml" << missingAndUnnamed;
        QTest::newRow("fcpxml") << "reel.fcpxml" << QByteArray(kFcpxml) << ""
                                << "fcpxml" << missingAndUnnamed;
        QTest::newRow("otio") << "reel.otio" << otio() << ""
                              << "otio" << missingAndUnnamed;
        // Asking for the file's own rate, 25, adds nothing. Asking for 29,97 adds
        // frame-rate-mismatch and a file warning.
        QTest::newRow("its own rate asked for") << "reel.otio" << otio() << "25"
                                                << "otio" << missingAndUnnamed;
        QTest::newRow("another rate asked for")
            << "reel.xml" << QByteArray(kXmeml) << "29,97"
            << "xmeml" << QStringList{"frame-rate-mismatch", "media-missing", "name-without-extension"};
        // Once frameDuration is removed the sequence states no rate, and that alone gives a
        // mismatch even when no rate is requested.
        QTest::newRow("a sequence that names no rate")
            << "reel.fcpxml" << QByteArray(kFcpxml).replace(R"( frameDuration="1/25s")", "") << ""
            << "fcpxml" << QStringList{"frame-rate-mismatch", "media-missing", "name-without-extension"};
        // Only music is looked for: production sound from a file not here is no media-missing.
        QTest::newRow("production sound from a missing file")
            << "reel.otio" << otio().replace("\"room.mov\"", "\"gone/room.mov\"") << ""
            << "otio" << missingAndUnnamed;
        // The name in the timeline without an extension, the file it names with one: music by its file.
        QTest::newRow("named by its file") << "reel.xml"
                                           << QByteArray(kXmeml)
                                                  .replace("<name>Room tone</name>", "<name>Room</name>")
                                                  .replace("room.mov", "Theme.wav")
                                           << ""
                                           << "xmeml" << QStringList{"media-missing"};
    }
    void formats()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, fps);
        QFETCH(QString, format);
        QFETCH(QStringList, kinds);
        const QString path = fDir.filePath(name);
        writeFile(path, content);
        // The requested rate comes from the row; an empty string requests none.
        const CheckReport report = CheckFiles({path}, fps, true, kGerman);
        QCOMPARE(report.files.size(), 1);
        QCOMPARE(CheckedFileFormat(report, 0), format);
        // The file's own rate is reported even when another rate was requested.
        QCOMPARE(report.files[0].fps, "25");
        // Timelines report no listed lines; that count is EDL-only.
        QCOMPARE(report.files[0].listed, 0);
        QCOMPARE(report.files[0].title, "Reel 1");
        QStringList found = kindsOf(report);
        found.sort(); // by the clips' order in the file, which differs between the formats
        QCOMPARE(found, kinds);
        QCOMPARE(report.files[0].events, 3);
        // Every row expects media-missing, so the iterator found here always points to a finding.
        const auto missing = std::find_if(report.findings.begin(), report.findings.end(),
                                          [](const Finding &f) { return f.kind == u"media-missing"; });
        QCOMPARE(missing->clip, "Lost.wav");
        QCOMPARE(missing->file, path);
        if (kinds.contains(u"frame-rate-mismatch"))
            QCOMPARE(report.files[0].warnings.size(), 1);
        // The first corrected row is Theme.wav's 10 s. The totals start with Theme.wav and then
        // Lost.wav, because Room tone has no music name.
        QCOMPARE(report.corrected.first().in, "00:00:00:00");
        QCOMPARE(report.corrected.first().out, "00:00:10:00");
        QCOMPARE(report.totals.first().workName, "Theme.wav");
        QCOMPARE(report.totals.first().length, "00:10");
        QCOMPARE(report.totals[1].workName, "Lost.wav");
        QCOMPARE(report.totals[1].length, "00:04");
    }

    // EDL reels and timelines together: in the order given, the totals over all, each file its format.
    void mixedWithEdls()
    {
        const QString reel2 = fDir.filePath("reel2.otio");
        writeFile(reel2, otio());
        const QString edl = QStringLiteral(TARVELLO_TEST_DATA "/eleven-line-example.edl");
        // A null rate text means no rate is requested. Files are reported in the order given, each
        // with its own detected format.
        const CheckReport report = CheckFiles({edl, reel2}, QString(), true, kGerman);
        QCOMPARE(report.files.size(), 2);
        QCOMPARE(CheckedFileFormat(report, 0), "edl");
        QCOMPARE(CheckedFileFormat(report, 1), "otio");
        QCOMPARE(report.files[0].events, 4);
        QCOMPARE(report.files[1].events, 3);
        QVERIFY(report.files[0].listed > 0);
        // The EDL reel counts as a timeline here alongside the OTIO file.
        QCOMPARE(report.timelines.size(), 2);
        QStringList titles;
        for (const TitleTotal &t : report.totals)
            titles.append(t.workName);
        // The totals follow the file order: the EDL's works come first, then the timeline's, with
        // the names' case kept.
        QCOMPARE(titles, (QStringList{"SUNRISE THEME.MP3", "Night Drive.mp3", "CLAUDIA.WAV", "Theme.wav",
                                      "Lost.wav"}));
        // The findings are grouped by file, in the order the files were given.
        QCOMPARE(report.findings.last().file, reel2);
        QCOMPARE(report.findings.first().file, edl);
    }

    // A nested sequence used twice stands once in the file: its clips are told once, and the findings
    // read down the file, not in the order the flattened edit plays them.
    void findingsOncePerClipByLine()
    {
        const QString path = QStringLiteral(TARVELLO_TEST_DATA "/timelines/premiere_example.xml");
        // This sample contains a nested sequence that is used twice.
        const CheckReport report = CheckFiles({path}, QString(), true, kGerman);
        QVERIFY(report.findings.size() > 2);
        QSet<QString> told;
        for (qsizetype i = 0; i < report.findings.size(); ++i) {
            const Finding &f = report.findings[i];
            // A key made of kind, event and line identifies a clip's finding; a repeated key means
            // the nested clip was reported twice.
            const QString clip = QStringLiteral("%1 %2 %3").arg(f.kind, f.event).arg(f.line);
            QVERIFY2(!told.contains(clip), qPrintable(clip));
            told.insert(clip);
            // The lines must never decrease, so findings follow the file's order.
            if (i > 0)
                QVERIFY2(report.findings[i - 1].line <= f.line, qPrintable(clip));
        }
    }

    // What the FCPXML reader notes about clips becomes findings of its own; only rate warnings are
    // frame-rate-mismatch. Pictures without sound give no name-without-extension.
    void fcpxmlNotesAsFindings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("kinds"); // sorted
        QTest::newRow("pictures without sound")
            << "TimelineWithSecondaryStorylineWithAudioKeyframes.fcpxml" << QStringList{"media-missing"};
        QTest::newRow("a role of the user's own")
            << "Occlusion3.fcpxml" << QStringList{"media-missing", "role-by-extension"};
        QTest::newRow("clips that cannot be placed")
            << "clips-not-placed.fcpxml"
            << QStringList{"clip-not-placed", "clip-not-placed", "clip-not-placed", "clip-not-placed",
                           "clip-not-placed", "media-missing",   "media-missing"};
        QTest::newRow("several projects: a warning, no finding") << "fcpx_example.fcpxml" << QStringList{};
    }
    void fcpxmlNotesAsFindings()
    {
        QFETCH(QString, file);
        const QString path = QStringLiteral(TARVELLO_TEST_DATA "/timelines/") + file;
        const CheckReport report = CheckFiles({path}, QString(), true, kGerman);
        QStringList found = kindsOf(report);
        found.sort();
        QTEST(found, "kinds");
        // None of these files may produce a rate warning.
        for (const TimelineWarning &warning : report.files[0].warnings)
            QVERIFY(warning.group() != TimelineWarning::Group::Rate);
        for (const Finding &f : report.findings) {
            // These reader notes must point to a real line and a named clip. Every kind must also
            // have its own text, not just its key.
            if (f.kind == u"clip-not-placed" || f.kind == u"role-by-extension")
                QVERIFY2(f.line > 0 && !f.clip.isEmpty(), qPrintable(f.clip));
            QVERIFY(!FindingKindText(f.kind).isEmpty() && FindingKindText(f.kind) != f.kind);
        }
    }

    // What the reader tells about single clips is a finding naming the clip and its line, and a warning under
    // the file; the choice among several sequences is a warning only. Neither is taken for a rate finding.
    void toldClipsAreFindings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("findings"); // "kind clip event line"
        QTest::addColumn<QString>("firstIn");
        QTest::newRow("xmeml clip ending before its start")
            << "reel.xml"
            << QByteArray(kXmeml).replace("<start>250</start><end>350</end>",
                                          "<start>350</start><end>250</end>")
            << QStringList{"clip-not-placed Lost.wav c2 7", "name-without-extension Room tone c3 11"}
            << "00:00:00:00";
        // A global start of 100 frames puts the timeline's start at 4 s ("00:00:04:00" at 25 fps).
        // The transition inserted before Theme.wav makes Theme.wav reach before that start. Its
        // finding has an empty event, hence the double space.
        QTest::newRow("otio clip reaching before the timeline's start")
            << "reel.otio"
            << otio()
                   .replace(R"("rate": 25, "value": 0},
"tracks")",
                            R"("rate": 25, "value": 100},
"tracks")")
                   .replace(
                       R"("children": [{"OTIO_SCHEMA": "Clip.1", "name": "Theme.wav")",
                       R"("children": [{"OTIO_SCHEMA": "Transition.1", "in_offset": {"rate": 25, "value": 50}},
{"OTIO_SCHEMA": "Clip.1", "name": "Theme.wav")")
            << QStringList{"clip-before-start Theme.wav  5", "media-missing Lost.wav 2 10",
                           "name-without-extension Room tone 3 15"}
            << "00:00:04:00";
        // The second, empty sequence adds only a warning; the findings stay as they are for the
        // single sequence.
        QTest::newRow("several sequences: a warning, no finding")
            << "reel.xml"
            << QByteArray(kXmeml).replace("</xmeml>",
                                          "<sequence id=\"s2\"><name>Reel 2</name></sequence></xmeml>")
            << QStringList{"media-missing Lost.wav c2 7", "name-without-extension Room tone c3 11"}
            << "00:00:00:00";
    }
    void toldClipsAreFindings()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, findings);
        const QString path = fDir.filePath(name);
        writeFile(path, content);
        const CheckReport report = CheckFiles({path}, QString(), true, kGerman);
        QStringList found;
        for (const Finding &f : report.findings)
            found.append(QStringLiteral("%1 %2 %3 %4").arg(f.kind, f.clip, f.event).arg(f.line));
        // The findings are compared in report order, joined into one string so a failure shows the
        // whole list.
        QCOMPARE(found.join(u'|'), findings.join(u'|'));
        // Every row expects exactly one warning under the file.
        QCOMPARE(report.files[0].warnings.size(), 1);
        QTEST(report.corrected.first().in, "firstIn");
    }

    void brokenTimeline()
    {
        const QString path = fDir.filePath("broken.fcpxml");
        // The first 300 bytes of kFcpxml are not a complete document, so reading must fail.
        writeFile(path, QByteArray(kFcpxml).left(300));
        try {
            CheckFiles({path}, QString(), true, kGerman);
            QFAIL("no error");
        } catch (const Error &e) {
            // The message must contain the German word for timeline followed by the quoted path,
            // so the user can tell which file failed.
            QVERIFY2(e.message().contains(QStringLiteral("Zeitleiste \"%1\"").arg(path)),
                     qPrintable(e.message()));
        }
    }

private:
    // The directory is shared by all slots and deleted with the test object, along with the files
    // written into it.
    QTemporaryDir fDir;
};

// Runs with a core application object but no GUI, since only files and text are handled.
QTEST_GUILESS_MAIN(TestTimelineCheck)
#include "tst_timelinecheck.moc"
