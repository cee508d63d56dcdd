// The cue-sheet window as a music coordinator uses it before filing: the production header and each
// cue's usage kept in the production document beside the EDL, a document the window must not replace,
// clips declared no music or music, "same work as" and its undo, the rights holders' shares and the
// warnings, and tag reading on the worker thread stopped by "Abbrechen" or by closing the window. Real
// files, a real SQLite catalogue and tagged audio files made by TagLib; dialogs answered by
// ScriptedPrompts.

#include "../cuesheet/audiofixtures.h"
#include "check/edlcheck.h"
#include "common/testfiles.h"
#include "cuesheet/productiondocument.h"
#include "cuesheet/workscatalogue.h"
#include "mainwindowfixture.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetpartieseditor.h"
#include "windows/cuesheetwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>

#include <atomic>

namespace {

tarvello::CheckReport checkOf(const QString &path)
{
    return tarvello::CheckEdlFiles({path}, QStringLiteral("25"), true, QLocale::c());
}

/// An EDL event of five seconds at record minute `minute` with that clip name.
QByteArray edlEvent(int number, int minute, const char *clip)
{
    return QStringLiteral(
               "%1  S1  A1  C  00:00:00:00 00:00:05:00 01:%2:00:00 01:%2:05:00\r\n* FROM CLIP NAME:  %3\r\n")
        .arg(number, 3, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf8(clip))
        .toUtf8();
}

/// The clip of each row, in sheet order.
QStringList clipsOf(const CueSheetWindow &window)
{
    QStringList clips;
    for (const tarvello::CueSheetRow &row : window.cueModel->rows())
        clips << row.cue.clip;
    return clips;
}

int rowOf(const CueSheetWindow &window, const QString &clip)
{
    return int(clipsOf(window).indexOf(clip));
}

void editHeader(CueSheetWindow &window, const QString &key, const QString &text)
{
    QLineEdit *edit = window.headerEdits.value(key);
    edit->setText(text);
    emit edit->editingFinished();
}

} // namespace

class TestCueSheetWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void headerAndUsageKeptInTheDocument();
    void failedWriteKeepsTheInput();
    void refusedDocumentIsLeftAsItWas_data();
    void refusedDocumentIsLeftAsItWas();
    void notMusicAndMusicRebuildTheSheet();
    void sameWorkAsAndSeparate();
    void shareSumAndWarnings_data();
    void shareSumAndWarnings();
    void tagReadingCancelledKeepsWhatWasRead();
    void closingWhileReadingStopsTheWorker();

private:
    /// Four tagged MP3 files in a media folder and an EDL with a cue of each; returns the EDL.
    QString taggedProduction(const QTemporaryDir &dir);
    QTemporaryDir fData;
};

void TestCueSheetWindow::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(fData.isValid());
    UseTemporaryUserData(fData);
}

// A header field edited and a cue's own usage chosen are in the document beside the EDL at once, and a
// new window shows them again; the other cue of the work still follows the work's default.
void TestCueSheetWindow::headerAndUsageKeptInTheDocument()
{
    QTemporaryDir dir;
    const QString edl =
        writeFile(dir, "folge3.edl", edlEvent(1, 0, "THEME.MP3") + edlEvent(2, 1, "THEME.MP3"));
    const QString document = dir.filePath("folge3.production.json");
    ScriptedPrompts prompts;
    {
        CueSheetWindow window(prompts, dir.filePath("works.sqlite"));
        window.showSheet(checkOf(edl), {edl});
        QCOMPARE(window.productionPath(), document);
        QVERIFY(!QFile::exists(document)); // opening alone writes nothing
        editHeader(window, QStringLiteral("episode_title"), QStringLiteral("Hafenlichter"));
        QCOMPARE(tarvello::ReadProductionDocument(document).header.episodeTitle,
                 QStringLiteral("Hafenlichter"));
        QVERIFY(window.cueModel->setData(window.cueModel->index(0, CueSheetModel::Usage),
                                         int(tarvello::MusicUsage::VisualVocal), Qt::EditRole));
        QVERIFY(window.worksModel->setData(window.worksModel->index(0, WorkTotalsModel::DefaultUsage),
                                           int(tarvello::MusicUsage::BackgroundInstrumental), Qt::EditRole));
    }
    const tarvello::ProductionDocument stored = tarvello::ReadProductionDocument(document);
    QCOMPARE(stored.cueUsages.size(), 1);
    QCOMPARE(stored.edls, QStringList{QStringLiteral("folge3.edl")});

    CueSheetWindow again(prompts, dir.filePath("works.sqlite"));
    again.showSheet(checkOf(edl), {edl});
    QCOMPARE(again.headerEdits.value(QStringLiteral("episode_title"))->text(),
             QStringLiteral("Hafenlichter"));
    QCOMPARE(again.sheet().rows[0].usage, tarvello::MusicUsage::VisualVocal);
    QCOMPARE(again.sheet().rows[1].usage, tarvello::MusicUsage::BackgroundInstrumental);
    QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join(u'\n')));
}

// A document that cannot be written is reported once; what was typed stays in the window and goes into
// the file with the next change that can be written.
void TestCueSheetWindow::failedWriteKeepsTheInput()
{
    QTemporaryDir dir;
    const QString edl = writeFile(dir, "reel.edl", edlEvent(1, 0, "THEME.MP3"));
    const QString document = dir.filePath("reel.production.json");
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, dir.filePath("works.sqlite"));
    window.showSheet(checkOf(edl), {edl});
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("reel.production.json"))); // a folder where the file goes

    editHeader(window, QStringLiteral("country"), QStringLiteral("DE"));
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY2(prompts.errors[0].contains(document), qPrintable(prompts.errors[0]));
    QCOMPARE(window.headerEdits.value(QStringLiteral("country"))->text(), QStringLiteral("DE"));
    QVERIFY(window.documentLabel->text().contains(QStringLiteral("nicht gespeichert")));

    QVERIFY(QDir(document).removeRecursively());
    editHeader(window, QStringLiteral("broadcaster"), QStringLiteral("NDR"));
    const tarvello::ProductionDocument stored = tarvello::ReadProductionDocument(document);
    QCOMPARE(stored.header.country, QStringLiteral("DE"));
    QCOMPARE(stored.header.broadcaster, QStringLiteral("NDR"));
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY(!window.documentLabel->text().contains(QStringLiteral("nicht gespeichert")));
}

void TestCueSheetWindow::refusedDocumentIsLeftAsItWas_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    QTest::newRow("damaged JSON")
        << QByteArray("{\"format\": \"tarvello-production\", \"version\": 1, \"header\": [")
        << "besch\u00E4digt";
    QTest::newRow("wrong type")
        << QByteArray("{\"format\": \"tarvello-production\", \"version\": 1, \"excluded\": 3}")
        << "besch\u00E4digt";
    QTest::newRow("newer version") << QByteArray("{\"format\": \"tarvello-production\", \"version\": 7}")
                                   << "neueren";
}

// A document the window cannot read is named in one message and never written over, also not by later
// edits; "Produktion speichern unter …" keeps the edits in another file.
void TestCueSheetWindow::refusedDocumentIsLeftAsItWas()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString edl = writeFile(dir, "reel1.edl", edlEvent(1, 0, "THEME.MP3"));
    const QString document = writeFile(dir, "reel1.production.json", content);
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, dir.filePath("works.sqlite"));
    window.showSheet(checkOf(edl), {edl});
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY2(prompts.errors[0].contains(document) && prompts.errors[0].contains(reason),
             qPrintable(prompts.errors[0]));

    editHeader(window, QStringLiteral("broadcaster"), QStringLiteral("NDR"));
    window.setClipIsMusic(QStringLiteral("THEME.MP3"), false);
    QCOMPARE(readAll(document), content);
    QCOMPARE(prompts.errors.size(), 1);

    const QString elsewhere = dir.filePath("kopie.production.json");
    prompts.saveAnswers.enqueue(elsewhere);
    window.saveProductionAs();
    QVERIFY2(prompts.errors.size() == 1, qPrintable(prompts.errors.join(u'\n')));
    QCOMPARE(window.productionPath(), elsewhere);
    const tarvello::ProductionDocument kept = tarvello::ReadProductionDocument(elsewhere);
    QCOMPARE(kept.header.broadcaster, QStringLiteral("NDR"));
    QCOMPARE(kept.excluded, QStringList{QStringLiteral("THEME.MP3")});
    QCOMPARE(readAll(document), content);
}

// "Kein Musikwerk" takes a clip's cues out of the rows and the totals at once; "Ist Musik" brings in a
// clip the edit does not call music. Both are in the document and hold when the sheet opens again.
void TestCueSheetWindow::notMusicAndMusicRebuildTheSheet()
{
    QTemporaryDir dir;
    const QString edl = writeFile(dir, "reel.edl",
                                  edlEvent(1, 0, "THEME.MP3") + edlEvent(2, 1, "DIALOG TAKE 3.WAV") +
                                      edlEvent(3, 2, "THEME.MP3") + edlEvent(4, 3, "ATMO HAFEN"));
    ScriptedPrompts prompts;
    {
        CueSheetWindow window(prompts, dir.filePath("works.sqlite"));
        window.showSheet(checkOf(edl), {edl});
        QCOMPARE(clipsOf(window), (QStringList{"THEME.MP3", "DIALOG TAKE 3.WAV", "THEME.MP3"}));
        QCOMPARE(window.notMusicList->count(), 1);

        window.cueView->setCurrentIndex(window.cueModel->index(1, CueSheetModel::Title));
        window.notMusicButton->click();
        QCOMPARE(clipsOf(window), (QStringList{"THEME.MP3", "THEME.MP3"}));
        QCOMPARE(window.worksModel->rowCount(), 1);
        QCOMPARE(window.sheet().rows[1].number, 2);
        QCOMPARE(window.notMusicList->count(), 2);

        window.setClipIsMusic(QStringLiteral("ATMO HAFEN"), true);
        QCOMPARE(clipsOf(window), (QStringList{"THEME.MP3", "THEME.MP3", "ATMO HAFEN"}));
        QCOMPARE(window.worksModel->rowCount(), 2);
    }
    const tarvello::ProductionDocument stored =
        tarvello::ReadProductionDocument(dir.filePath("reel.production.json"));
    QCOMPARE(stored.excluded, QStringList{QStringLiteral("DIALOG TAKE 3.WAV")});
    QCOMPARE(stored.music, QStringList{QStringLiteral("ATMO HAFEN")});

    CueSheetWindow again(prompts, dir.filePath("works.sqlite"));
    again.showSheet(checkOf(edl), {edl});
    QCOMPARE(clipsOf(again), (QStringList{"THEME.MP3", "THEME.MP3", "ATMO HAFEN"}));
    // Declared music again, the dialogue take comes back and leaves the document's exclusions.
    again.setClipIsMusic(QStringLiteral("DIALOG TAKE 3.WAV"), true);
    QCOMPARE(again.cueModel->rowCount(), 4);
    QVERIFY(again.production().excluded.isEmpty());
    QVERIFY(again.production().music.size() == 1);
}

// "Gleiches Werk wie …" makes a clip a name of another clip's work in the catalogue: its cue shows that
// work's rights holders. "Werk trennen" gives it back its own data.
void TestCueSheetWindow::sameWorkAsAndSeparate()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath("works.sqlite");
    const QString v2 = QStringLiteral("HAFENLICHTER_V2.WAV");
    const QString opening = QStringLiteral("HAFENLICHTER (OPENING) 120BPM.WAV");
    {
        tarvello::WorksCatalogue works(catalogue);
        works.setTypedValue(v2, tarvello::WorkField::Composer, QStringLiteral("Ina Hafen"));
        works.setTypedValue(opening, tarvello::WorkField::Composer, QStringLiteral("Unbekannt"));
    }
    const QString edl =
        writeFile(dir, "reel.edl", edlEvent(1, 0, v2.toUtf8()) + edlEvent(2, 1, opening.toUtf8()));
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, catalogue);
    window.showSheet(checkOf(edl), {edl});
    window.cueView->setCurrentIndex(window.cueModel->index(rowOf(window, opening), CueSheetModel::Title));
    QVERIFY(window.sameWorkButton->isEnabled());
    QVERIFY(!window.separateButton->isEnabled());

    QCOMPARE(window.worksModel->rowCount(), 2);
    window.joinClipToWork(opening, v2);
    QCOMPARE(window.sheet().rows[rowOf(window, opening)].work->composer, QStringLiteral("Ina Hafen"));
    QCOMPARE(window.worksModel->rowCount(), 1); // one work, its totals over both clips
    QCOMPARE(window.worksModel->works()[0].cues, 2);
    QCOMPARE(window.selectedClip(), opening);
    QVERIFY(window.separateButton->isEnabled());
    QCOMPARE(window.production().merges.size(), 1);
    QCOMPARE(tarvello::WorksCatalogue(catalogue).entry(opening)->clips.size(), 2);

    window.separateButton->click();
    QCOMPARE(window.sheet().rows[rowOf(window, opening)].work->composer, QStringLiteral("Unbekannt"));
    QCOMPARE(window.worksModel->rowCount(), 2);
    QVERIFY(window.production().merges.isEmpty());
    QCOMPARE(tarvello::WorksCatalogue(catalogue).find(v2)->composer, QStringLiteral("Ina Hafen"));
    QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join(u'\n')));
}

void TestCueSheetWindow::shareSumAndWarnings_data()
{
    QTest::addColumn<QStringList>("shares");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("off");

    QTest::newRow("two halves") << QStringList{"50", "50"} << true << false;
    QTest::newRow("thirds within the margin") << QStringList{"33,33", "33,33", "33,34"} << true << false;
    QTest::newRow("ninety percent") << QStringList{"60", "30"} << true << true;
    QTest::newRow("share no number") << QStringList{"50", "f\u00FCnfzig"} << false << false;
}

// The rights holders typed into the editor are stored as the work's parties; the sum is marked when it
// is not 100 %, and the cue's Hinweise say so too.
void TestCueSheetWindow::shareSumAndWarnings()
{
    QFETCH(QStringList, shares);
    QFETCH(bool, stored);
    QFETCH(bool, off);
    QTemporaryDir dir;
    const QString catalogue = dir.filePath("works.sqlite");
    const QString edl = writeFile(dir, "reel.edl", edlEvent(1, 0, "THEME.MP3"));
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, catalogue);
    window.showSheet(checkOf(edl), {edl});
    const int before = window.warningCount();
    QVERIFY(before > 0);
    QVERIFY(!window.cueModel->index(0, CueSheetModel::Number).data(Qt::DecorationRole).isNull());
    window.cueView->setCurrentIndex(window.cueModel->index(0, CueSheetModel::Title));

    CueSheetPartiesEditor *editor = window.partiesEditor;
    for (qsizetype i = 0; i < shares.size(); ++i) {
        editor->addButton->click();
        const int row = editor->table->rowCount() - 1;
        auto *role = qobject_cast<QComboBox *>(editor->table->cellWidget(row, CueSheetPartiesEditor::Role));
        role->setCurrentIndex(
            role->findData(int(i == 0 ? tarvello::PartyRole::Composer : tarvello::PartyRole::Publisher)));
        auto *society =
            qobject_cast<QComboBox *>(editor->table->cellWidget(row, CueSheetPartiesEditor::Society));
        society->setCurrentText(QStringLiteral("GEMA"));
        editor->table->item(row, CueSheetPartiesEditor::Ipi)->setText(QStringLiteral("00012345678"));
        editor->table->item(row, CueSheetPartiesEditor::Share)->setText(shares[i]);
        editor->table->item(row, CueSheetPartiesEditor::Name)
            ->setText(QStringLiteral("Partei %1").arg(i + 1));
    }
    const auto work = tarvello::WorksCatalogue(catalogue).find(QStringLiteral("THEME.MP3"));
    QCOMPARE(work && work->parties.size() == shares.size(), stored);
    if (!stored) {
        // Only the rows up to the one with a wrong share are stored; the sum line names the mistake.
        QCOMPARE(work->parties.size(), 1);
        QVERIFY(editor->sumLabel->text().contains(QStringLiteral("keine Zahl")));
        return;
    }
    QCOMPARE(editor->sumIsOff(), off);
    QCOMPARE(editor->sumLabel->text().contains(QStringLiteral("nicht 100")), off);
    QCOMPARE(work->parties[0].society, QStringLiteral("GEMA"));
    QCOMPARE(work->parties[0].ipi, QStringLiteral("00012345678"));
    QCOMPARE(work->parties[1].role, tarvello::PartyRole::Publisher);
    QCOMPARE(window.sheet().rows[0].work->composer, QStringLiteral("Partei 1"));
    QStringList hints;
    for (int i = 0; i < window.hintsList->count(); ++i)
        hints << window.hintsList->item(i)->text();
    QCOMPARE(hints.join(u'\n').contains(QStringLiteral("statt 100 %")), off);
    QVERIFY2(!hints.join(u'\n').contains(QStringLiteral("Kein Komponist")), qPrintable(hints.join(u'\n')));
    QVERIFY(window.warningCount() < before);
}

QString TestCueSheetWindow::taggedProduction(const QTemporaryDir &dir)
{
    QDir(dir.path()).mkdir(QStringLiteral("media"));
    QByteArray events;
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("TRACK %1.MP3").arg(i);
        audiofixtures::Tags tags;
        tags.composer = QStringLiteral("Komponistin %1").arg(i);
        if (!audiofixtures::writeTaggedAudio(dir.filePath("media/" + name), audiofixtures::Format::Mp3, tags))
            qFatal("cannot write %s", qPrintable(name));
        events += edlEvent(i, i, name.toUtf8());
    }
    return writeFile(dir, "reel.edl", events);
}

// "Abbrechen" (here from the worker's progress, after the second file) ends reading after the file being
// read: the tags read so far are in the catalogue and in the sheet, the rest are not read.
void TestCueSheetWindow::tagReadingCancelledKeepsWhatWasRead()
{
    QTemporaryDir dir;
    const QString edl = taggedProduction(dir);
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, dir.filePath("works.sqlite"));
    window.showSheet(checkOf(edl), {edl});
    window.setFolderChooser([&](QWidget *, const QString &) { return dir.filePath("media"); });
    window.setTagReadHook([&](int done, int) {
        if (done == 2)
            window.cancelTagReading();
    });
    window.readTagsButton->click();
    QVERIFY(window.tagReadingRunning());
    QVERIFY(!window.readTagsButton->isEnabled());
    QTRY_VERIFY(!window.tagReadingRunning());

    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY2(prompts.messages[0].startsWith(QStringLiteral("Tags lesen abgebrochen. Tags aus 2 von 4")),
             qPrintable(prompts.messages[0]));
    QStringList composers;
    for (const tarvello::CueSheetRow &row : window.sheet().rows)
        composers << row.work->composer;
    QCOMPARE(composers, (QStringList{"Komponistin 1", "Komponistin 2", "", ""}));
    QVERIFY(window.readTagsButton->isEnabled());
}

// Closing the window while the worker reads stops it after the file being read and waits for it: no
// message appears, and the tags read are stored.
void TestCueSheetWindow::closingWhileReadingStopsTheWorker()
{
    QTemporaryDir dir;
    const QString edl = taggedProduction(dir);
    const QString catalogue = dir.filePath("works.sqlite");
    ScriptedPrompts prompts;
    auto *window = new CueSheetWindow(prompts, catalogue);
    window->showSheet(checkOf(edl), {edl});
    window->setFolderChooser([&](QWidget *, const QString &) { return dir.filePath("media"); });
    std::atomic_bool firstRead{false};
    // After the first file the worker holds until the window tells it to stop: the close below always
    // finds it running.
    window->setTagReadHook([&](int done, int) {
        if (done != 1)
            return;
        firstRead = true;
        while (!window->tagReadingCancelled())
            QThread::yieldCurrentThread();
    });
    window->readTagsButton->click();
    QTRY_VERIFY(firstRead);
    QVERIFY(window->close());
    QVERIFY(!window->tagReadingRunning());
    delete window;
    QCoreApplication::processEvents();
    QVERIFY(prompts.shown.isEmpty());
    tarvello::WorksCatalogue stored(catalogue);
    QCOMPARE(stored.find(QStringLiteral("TRACK 1.MP3"))->composer, QStringLiteral("Komponistin 1"));
    QVERIFY(!stored.find(QStringLiteral("TRACK 2.MP3")) ||
            stored.find(QStringLiteral("TRACK 2.MP3"))->composer.isEmpty());
}

QTEST_MAIN(TestCueSheetWindow)
#include "tst_cuesheetwindow.moc"
