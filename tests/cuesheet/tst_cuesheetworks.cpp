#include "cli/clitestrun.h"
#include "common/testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Outcome
{
    int status = -1;
    QByteArray out;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

Outcome runCli(const QStringList &args)
{
    const clitest::CliRun run = clitest::runCli(args);
    return Outcome{run.status, run.out};
}

} // namespace

/// The command line's sheet takes works as the catalogue knows them, and names the audio it leaves out.
class TestCueSheetWorks : public QObject
{
    Q_OBJECT

private slots:
    void oneWorkUnderSeveralNames();
    void libraryClipsWithoutExtensionListed();
    void linesLeftOutByTheRateListed();

private:
    QTemporaryDir fDir;
};

void TestCueSheetWorks::oneWorkUnderSeveralNames()
{
    // "CAFÉ DEL MAR.MP3" composed, then decomposed as macOS writes it, abutting; two mixes of one work the
    // catalogue knows by both clip names, abutting; a library clip whose name has no audio extension.
    const QString edl = QStringLiteral(TARVELLO_TEST_DATA "/one-work-several-names.edl");
    const QString catalogue = fDir.filePath(QStringLiteral("several-names.sqlite"));
    const auto summary = [](const QJsonObject &sheet) {
        QStringList lines;
        for (const QJsonValue &cue : sheet[u"cues"].toArray())
            lines.append(QStringLiteral("%1 %2-%3")
                             .arg(cue[u"title"].toString(), cue[u"in"].toString(), cue[u"out"].toString()));
        for (const QJsonValue &work : sheet[u"works"].toArray())
            lines.append(QStringLiteral("%1:%2:%3")
                             .arg(work[u"title"].toString())
                             .arg(work[u"cues"].toInt())
                             .arg(work[u"length"].toString()));
        for (const QJsonValue &left : sheet[u"not_music"].toArray())
            lines.append(QStringLiteral("%1 %2-%3 %4 %5")
                             .arg(left[u"clip"].toString(), left[u"in"].toString(), left[u"out"].toString(),
                                  left[u"length"].toString(), left[u"reason"].toString()));
        return lines;
    };
    const QString cafe = QStringLiteral("CAF\u00C9 DEL MAR.MP3");
    const QString leftOut =
        QStringLiteral("SFP CD697 08 S.SUB.01 01:01:00:00-01:01:08:00 00:08 no-audio-extension");
    const Outcome plain = runCli({QStringLiteral("cuesheet"), edl, QStringLiteral("--catalogue"), catalogue,
                                  QStringLiteral("--json")});
    QCOMPARE(plain.status, 0);
    QCOMPARE(summary(plain.json()),
             (QStringList{cafe + " 01:00:00:00-01:00:20:00", "HAFEN V1.WAV 01:00:30:00-01:00:40:00",
                          "HAFEN V2.WAV 01:00:40:00-01:00:55:00", cafe + ":1:00:20", "HAFEN V1.WAV:1:00:10",
                          "HAFEN V2.WAV:1:00:15", leftOut}));

    // The library lists its rights holder again for the second mix: one holder, one work of 25 seconds.
    const QString library = fDir.filePath(QStringLiteral("several-names.csv"));
    QVERIFY(writeAll(library, "Work Title;Clip Name;Role;Name;Society;Share\r\n"
                              "Hafenlichter;HAFEN V1.WAV;C;Ina Hafen;GEMA;100\r\n"
                              "Hafenlichter;HAFEN V2.WAV;C;Ina Hafen;GEMA;100\r\n"));
    QCOMPARE(runCli({QStringLiteral("catalogue"), QStringLiteral("import"), library,
                     QStringLiteral("--catalogue"), catalogue})
                 .status,
             0);
    const Outcome joined = runCli({QStringLiteral("cuesheet"), edl, QStringLiteral("--catalogue"), catalogue,
                                   QStringLiteral("--json")});
    QCOMPARE(joined.status, 0);
    const QJsonObject sheet = joined.json();
    QCOMPARE(summary(sheet),
             (QStringList{cafe + " 01:00:00:00-01:00:20:00", "HAFEN V1.WAV 01:00:30:00-01:00:55:00",
                          cafe + ":1:00:20", "HAFEN V1.WAV:1:00:25", leftOut}));
    const QJsonObject hafen = sheet[u"works"].toArray().at(1).toObject();
    QCOMPARE(hafen[u"parties"].toArray().size(), 1);
    for (const QJsonValue &warning : hafen[u"warnings"].toArray())
        QVERIFY2(!warning.toString().startsWith(u"Anteile"), qPrintable(warning.toString()));

    // The text and the PDF name the left-out clip too.
    const Outcome text = runCli({QStringLiteral("cuesheet"), edl, QStringLiteral("--catalogue"), catalogue});
    QVERIFY2(text.out.contains(
                 "Nicht als Musik gef\xC3\xBChrt\nSFP CD697 08 S.SUB.01  01:01:00:00 - 01:01:08:00  (00:08)"),
             text.out.constData());
}

void TestCueSheetWorks::libraryClipsWithoutExtensionListed()
{
    // A real music list (29.97 DF) whose library clips "SFP CD697 ... 08 S.SUB.01" lost their extension:
    // events 545 to 552 on two tracks, about 40 seconds, are named as left out instead of vanishing.
    const Outcome outcome =
        runCli({QStringLiteral("cuesheet"), QStringLiteral(TARVELLO_TEST_DATA "/corpus/tv-music-list-lf.edl"),
                QStringLiteral("--catalogue"), fDir.filePath(QStringLiteral("tl01.sqlite")),
                QStringLiteral("--json")});
    QCOMPARE(outcome.status, 0);
    const QJsonObject sheet = outcome.json();
    QCOMPARE(sheet[u"cues"].toArray().size(), 67);
    QStringList subs;
    for (const QJsonValue &left : sheet[u"not_music"].toArray()) {
        if (left[u"clip"].toString().startsWith(u"SFP CD697"))
            subs.append(QStringLiteral("%1-%2 %3 %4")
                            .arg(left[u"in"].toString(), left[u"out"].toString(), left[u"length"].toString(),
                                 left[u"reason"].toString()));
    }
    QCOMPARE(subs, QStringList{QStringLiteral("01:40:17;21-01:40:56;25 00:40 no-audio-extension")});
}

// Read at 25, the same list has 178 event lines whose record frames are 25 to 29: every one is named as
// left out, with its timecodes as written, and the sheet's warnings say how many and where.
void TestCueSheetWorks::linesLeftOutByTheRateListed()
{
    const Outcome outcome =
        runCli({QStringLiteral("cuesheet"), QStringLiteral(TARVELLO_TEST_DATA "/corpus/tv-music-list-lf.edl"),
                QStringLiteral("--catalogue"), fDir.filePath(QStringLiteral("tl01-25.sqlite")),
                QStringLiteral("--fps"), QStringLiteral("25"), QStringLiteral("--json")});
    QCOMPARE(outcome.status, 0);
    const QJsonObject sheet = outcome.json();
    QCOMPARE(sheet[u"fps"].toString(), QStringLiteral("25"));
    int byRate = 0;
    for (const QJsonValue &left : sheet[u"not_music"].toArray()) {
        if (left[u"reason"].toString() != u"left-out-by-rate")
            continue;
        ++byRate;
        QVERIFY(!left[u"clip"].toString().isEmpty());
        QCOMPARE(left[u"in"].toString().size(), 11);
    }
    QCOMPARE(byRate, 178);
    QStringList rateWarnings;
    for (const QJsonValue &warning : sheet[u"warnings"].toArray()) {
        if (warning.toString().contains(QStringLiteral("Ereigniszeilen")))
            rateWarnings.append(warning.toString());
    }
    QCOMPARE(rateWarnings.size(), 1);
    QVERIFY(rateWarnings[0].startsWith(QStringLiteral("tv-music-list-lf.edl: Bei 25 fps")));
    QVERIFY(rateWarnings[0].contains(QStringLiteral("178 Ereigniszeilen")));
}

QTEST_GUILESS_MAIN(TestCueSheetWorks)
#include "tst_cuesheetworks.moc"
