// "Gleiches Werk wie …" on a sheet of many works: the choice goes through one searchable list of the
// sheet's other works (title, composer, count of cues), nothing is merged until a work is chosen, and
// "Werk trennen" undoes the merge. Real files and a real SQLite catalogue; the list answered by
// ScriptedPrompts.

#include "check/edlcheck.h"
#include "common/testfiles.h"
#include "cuesheet/workscatalogue.h"
#include "mainwindowfixture.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetwindow.h"

#include <QTableView>

namespace {

/// An EDL of `works` clips "CUE 01.WAV" … in order, the first one played twice at the end.
QString manyWorks(const QTemporaryDir &dir, int works)
{
    QByteArray events;
    for (int i = 0; i <= works; ++i) {
        const int clip = i == works ? 1 : i + 1;
        events += QStringLiteral("%1  S1  A1  C  00:00:00:00 00:00:05:00 01:%2:%3:00 01:%2:%3:05\r\n"
                                 "* FROM CLIP NAME:  CUE %4.WAV\r\n")
                      .arg(i + 1, 3, 10, QLatin1Char('0'))
                      .arg(i / 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 60, 2, 10, QLatin1Char('0'))
                      .arg(clip, 2, 10, QLatin1Char('0'))
                      .toUtf8();
    }
    return writeFile(dir, "reel.edl", events);
}

tarvello::CheckReport checkOf(const QString &path)
{
    return tarvello::CheckEdlFiles({path}, QStringLiteral("25"), true, QLocale::c());
}

int rowOfClip(const CueSheetWindow &window, const QString &clip)
{
    for (int row = 0; row < window.cueModel->rowCount(); ++row)
        if (window.cueModel->rows()[row].cue.clip == clip)
            return row;
    return -1;
}

} // namespace

class TestCueSheetSameWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chosenFromTheListAndSeparatedAgain();
    void cancelMergesNothing();
};

void TestCueSheetSameWork::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

// With 62 works the list offers the 61 others once each, with composer and count of cues; the work
// chosen there takes the cue, and "Werk trennen" gives it back.
void TestCueSheetSameWork::chosenFromTheListAndSeparatedAgain()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath("works.sqlite");
    tarvello::WorksCatalogue(catalogue).setTypedValue(
        QStringLiteral("CUE 01.WAV"), tarvello::WorkField::Composer, QStringLiteral("Ina Hafen"));
    const QString edl = manyWorks(dir, 62);
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, catalogue);
    window.showSheet(checkOf(edl), {edl});
    QCOMPARE(window.worksModel->rowCount(), 62);
    const QString clip = QStringLiteral("CUE 40.WAV");
    window.cueView->setCurrentIndex(window.cueModel->index(rowOfClip(window, clip), CueSheetModel::Title));

    prompts.rowAnswers.enqueue(QStringLiteral("CUE 01.WAV"));
    window.sameWorkButton->click();
    QCOMPARE(prompts.rowLists.size(), 1);
    const QList<QStringList> offered = prompts.rowLists[0];
    QCOMPARE(offered.size(), 61);
    QVERIFY(!offered.contains(QStringList{clip, QString(), QStringLiteral("1")}));
    QCOMPARE(offered[0], (QStringList{"CUE 01.WAV", "Ina Hafen", "2"}));
    QCOMPARE(offered[1], (QStringList{"CUE 02.WAV", "", "1"}));

    QCOMPARE(window.worksModel->rowCount(), 61);
    QCOMPARE(window.sheet().rows[rowOfClip(window, clip)].work->composer, QStringLiteral("Ina Hafen"));
    QCOMPARE(window.production().merges.size(), 1);
    QCOMPARE(window.selectedClip(), clip);

    QVERIFY(window.separateButton->isEnabled());
    window.separateButton->click();
    QCOMPARE(window.worksModel->rowCount(), 62);
    QVERIFY(window.sheet().rows[rowOfClip(window, clip)].work->composer.isEmpty());
    QVERIFY(window.production().merges.isEmpty());
    QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join(u'\n')));
}

// "Abbrechen" leaves catalogue, document and sheet as they were.
void TestCueSheetSameWork::cancelMergesNothing()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath("works.sqlite");
    const QString edl = manyWorks(dir, 5);
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, catalogue);
    window.showSheet(checkOf(edl), {edl});
    window.cueView->setCurrentIndex(window.cueModel->index(2, CueSheetModel::Title));
    window.sameWorkButton->click();
    QCOMPARE(prompts.rowLists.size(), 1);
    QCOMPARE(prompts.rowLists[0].size(), 4);
    QCOMPARE(window.worksModel->rowCount(), 5);
    QVERIFY(window.production().merges.isEmpty());
    QVERIFY(!QFile::exists(window.productionPath()));
    const auto entry = tarvello::WorksCatalogue(catalogue).entry(QStringLiteral("CUE 03.WAV"));
    QVERIFY(!entry || entry->clips.size() <= 1);
    QVERIFY(!window.separateButton->isEnabled());
}

QTEST_MAIN(TestCueSheetSameWork)
#include "tst_cuesheetsamework.moc"
