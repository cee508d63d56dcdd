#include "check/edlcheck.h"
#include "common/testfiles.h"

#include <QTest>

using namespace tarvello;

namespace {

const QString kData = QStringLiteral(TARVELLO_TEST_DATA);
const QLocale kGerman(QLocale::German, QLocale::Germany);

QString k(const char16_t *kind)
{
    return QString::fromUtf16(kind);
}

QString eventLine(const char *number, const char *track, const char *transition, const char *recordIn,
                  const char *recordOut)
{
    return QStringLiteral("%1  SONG     %2    %3 00:00:00:00 00:00:10:00 %4 %5")
        .arg(QLatin1String(number), QLatin1String(track), QLatin1String(transition), QLatin1String(recordIn),
             QLatin1String(recordOut));
}

CheckReport checkLines(const QStringList &lines)
{
    return CheckEdls({{QStringLiteral("a.edl"), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")}},
                     QStringLiteral("25"), true, kGerman);
}

QStringList findingsOf(const CheckReport &report)
{
    QStringList findings;
    for (const Finding &f : report.findings)
        findings.append(QStringLiteral("%1 %2 %3 %4").arg(f.kind, f.event).arg(f.line).arg(f.clip));
    return findings;
}

} // namespace

/// The check reads a name the editing system wrapped over several lines as the music timeline does.
class TestWrappedCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An audio event the listing leaves out is reported with its whole name, on its name's first line.
    void unlistedWrappedNames_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("findings");
        QTest::newRow("small letters")
            << QStringList{eventLine("001", "A1", "C       ", "01:00:00:00", "01:00:10:00"),
                           "* FROM CLIP NAME:  Sfp Cd341 Contemporary Indie Rock Soundtrack 08 Sfp Light For "
                           "M ",
                           "* e.mp3"}
            << QStringList{k(FindingKind::SkippedSmallLetters) +
                           " 001 2 Sfp Cd341 Contemporary Indie Rock Soundtrack 08 Sfp Light For Me.mp3"};
        QTest::newRow("AIF cut inside its extension")
            << QStringList{eventLine("001", "A1", "C       ", "01:00:00:00", "01:00:10:00"),
                           "* FROM CLIP NAME:  SFP CD297 ELIMINATION CHALLENGE TENSION 2 16 SFP CHOPPI "
                           "BLOCK.A ",
                           "* IF"}
            << QStringList{k(FindingKind::SkippedExtension) +
                           " 001 2 SFP CD297 ELIMINATION CHALLENGE TENSION 2 16 SFP CHOPPI BLOCK.AIF"};
        // The line the dissolve goes to is named by the TO name, whose rest starts with a blank.
        QTest::newRow("dissolve's TO name")
            << QStringList{"001  SHOT     V     C        00:00:00:00 00:00:00:00 01:00:00:00 01:00:00:00",
                           eventLine("001", "A1", "D    025", "01:00:00:00", "01:00:10:00"),
                           "* FROM CLIP NAME:  SHOT.MOV",
                           "* TO CLIP NAME:  SFP CD296 ELIMINATION CHALLENGE TENSION 1 04 SFP ELIMINATION "
                           "TIME ",
                           "*  (BED NO DRONE).AIF"}
            << QStringList{k(FindingKind::SkippedExtension) +
                           " 001 4 SFP CD296 ELIMINATION CHALLENGE TENSION 1 04 SFP ELIMINATION TIME (BED NO "
                           "DRONE).AIF"};
    }
    void unlistedWrappedNames()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, findings);
        QCOMPARE(findingsOf(checkLines(lines)), findings);
    }

    // TL01: the listing merges the two lines of a wrapped name ("LIGHT FOR M E.MP3"); the finding, the
    // corrected list and the totals name the work as it is, and its cues stay as many.
    void realListWithWrappedNames()
    {
        const QString file = kData + QStringLiteral("/corpus/tv-music-list-lf.edl");
        const CheckReport report = CheckEdlFiles({file}, QString(), true, kGerman);
        const QString light =
            QStringLiteral("SFP CD341 CONTEMPORARY INDIE ROCK SOUNDTRACK 08 SFP LIGHT FOR ME.MP3");
        const QString time = QStringLiteral(
            "SFP CD296 ELIMINATION CHALLENGE TENSION 1 04 SFP ELIMINATION TIME (BED NO DRONE).MP3");
        QVERIFY(report.findings.contains(Finding{
            k(FindingKind::MergedLines), file, "261", 602, light,
            QStringLiteral("SFP CD341 CONTEMPORARY INDIE ROCK SOUNDTRACK 08 SFP LIGHT FOR M E.MP3")}));
        int lightRows = 0;
        for (const CorrectedRow &row : report.corrected)
            lightRows += row.workName == light ? 1 : 0;
        QCOMPARE(lightRows, 4); // events 261 to 264
        QStringList titles;
        int cues = 0;
        for (const TitleTotal &total : report.totals) {
            titles.append(total.workName);
            cues += total.cues;
        }
        QVERIFY(titles.contains(light));
        QVERIFY(titles.contains(time));
        QVERIFY(!titles.contains(
            QStringLiteral("SFP CD341 CONTEMPORARY INDIE ROCK SOUNDTRACK 08 SFP LIGHT FOR M E.MP3")));
        QCOMPARE(cues, 67);
    }
};

QTEST_GUILESS_MAIN(TestWrappedCheck)
#include "tst_wrappedcheck.moc"
