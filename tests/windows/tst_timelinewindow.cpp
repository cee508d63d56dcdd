// Timelines of editing systems through the main window: "Zeitleiste öffnen …" and a dropped timeline read
// the file away from the window's thread and show its cue sheet; a broken one is reported by name; the
// EDL's listing and cue table stay as they were. Dialogs are answered by ScriptedPrompts; the works
// catalogue is a temporary file.

#include "mainwindowfixture.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetproduction.h"
#include "windows/cuesheettracks.h"
#include "windows/cuesheetwindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

const QString kTimelines = QStringLiteral(TARVELLO_TEST_DATA "/timelines/");

QStringList sheetTitles(const CueSheetWindow *sheet)
{
    QStringList titles;
    for (int r = 0; r < sheet->cueModel->rowCount(); ++r)
        titles << sheet->cueModel->index(r, CueSheetModel::Title).data().toString();
    return titles;
}

/// The check box of the track named name in the chooser; nullptr when it lists none.
QCheckBox *trackBox(const MusicTrackDialog *dialog, const QString &name)
{
    for (QCheckBox *box : dialog->trackBoxes)
        if (box->property("trackName").toString() == name)
            return box;
    return nullptr;
}

/// Drags path onto the window and drops it there; false when the window refused the drag.
bool drop(MainWindow &form, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &dropped);
    return dropped.isAccepted();
}

} // namespace

class TestTimelineWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(fData.isValid());
        UseTemporaryUserData(fData);
    }

    // From the menu or dropped, whatever the file's name: the cue sheet of the timeline, read on the worker
    // thread (nothing is shown before the event loop runs), and the EDL side untouched.
    void opensTheCueSheet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("copyAs"); // the file's name for the test, "" for its own
        QTest::addColumn<QStringList>("titles");
        const QStringList premiere{"track_08.wav", "sc01_placeholder.wav"};
        QTest::newRow("xmeml from the menu") << "premiere_example.xml" << false << "" << premiere;
        QTest::newRow("otio dropped") << "premiere_example.otio" << true << "" << premiere;
        QTest::newRow("fcpxml dropped")
            << "compound-clip.fcpxml" << true << "" << QStringList{"Theme A.wav", "Theme B.wav"};
        QTest::newRow("xmeml dropped as .txt") << "premiere_example.xml" << true << "cut.txt" << premiere;
    }
    void opensTheCueSheet()
    {
        QFETCH(QString, file);
        QFETCH(bool, dropped);
        QFETCH(QString, copyAs);
        QFETCH(QStringList, titles);
        QTemporaryDir dir;
        QString path = kTimelines + file;
        if (!copyAs.isEmpty()) {
            path = dir.filePath(copyAs);
            QVERIFY(QFile::copy(kTimelines + file, path));
        }
        Fixture f;
        f.open(kExample);
        const QStringList listing = f.form.eventListing();
        if (dropped) {
            QVERIFY(drop(f.form, path));
        } else {
            f.prompts.openAnswers.enqueue(path);
            f.form.openTimelineAction->trigger();
            QVERIFY(f.form.readingTimeline());
            QVERIFY(!f.form.cueSheetWindow());
        }
        QTRY_VERIFY(f.form.cueSheetWindow() && f.form.cueSheetWindow()->isVisible());
        QVERIFY2(f.prompts.errors.isEmpty(), qPrintable(f.prompts.errors.join(u'\n')));
        const CueSheetWindow *sheet = f.form.cueSheetWindow();
        QCOMPARE(sheetTitles(sheet), titles);
        QCOMPARE(sheet->reelsLabel->text(), QFileInfo(path).fileName());
        QCOMPARE(sheet->productionPart->reelsCaption->text(),
                 QStringLiteral("Dateien:")); // a timeline is no EDL
        QVERIFY(!f.form.readingTimeline());
        QCOMPARE(f.form.edlPath(), kExample);
        QCOMPARE(f.form.eventListing(), listing);
    }

    // A file of several sequences asks which one to read, listing them, and shows the sheet of the one
    // chosen; "Abbrechen" shows none. A file of one sequence asks nothing.
    void asksForTheSequence_data()
    {
        QTest::addColumn<QList<int>>("answers"); // item indexes; -1 cancels
        QTest::addColumn<QStringList>("titles"); // empty: no sheet shown
        QTest::newRow("the second") << QList<int>{1} << QStringList{"New Theme.wav", "Inner.wav"};
        QTest::newRow("the first") << QList<int>{0} << QStringList{"Old Theme.wav"};
        QTest::newRow("cancelled") << QList<int>{-1} << QStringList{};
    }
    void asksForTheSequence()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, titles);
        Fixture f;
        for (int answer : answers)
            f.prompts.itemAnswers.enqueue(answer);
        f.prompts.openAnswers.enqueue(kTimelines + "two-sequences.xml");
        f.form.openTimelineAction->trigger();
        const QString question =
            QStringLiteral("list: Die Zeitleiste \"two-sequences.xml\" enthält 3 Sequenzen. "
                           "Welche soll gelesen werden?|Rohschnitt (rough)|Feinschnitt|"
                           "Rohschnitt (rough-copy)");
        QTRY_VERIFY(f.prompts.shown.contains(question));
        QTRY_VERIFY(!f.form.readingTimeline());
        QVERIFY2(f.prompts.errors.isEmpty(), qPrintable(f.prompts.errors.join(u'\n')));
        QCOMPARE(f.prompts.shown.count(question), 1);
        if (titles.isEmpty()) {
            QVERIFY(!f.form.cueSheetWindow());
            return;
        }
        QTRY_VERIFY(f.form.cueSheetWindow() && f.form.cueSheetWindow()->isVisible());
        QCOMPARE(sheetTitles(f.form.cueSheetWindow()), titles);
        // The one read was chosen: no warning that the first was read unasked.
        QVERIFY2(!f.form.cueSheetWindow()->fpsLabel->text().contains(u"nicht gelesen"),
                 qPrintable(f.form.cueSheetWindow()->fpsLabel->text()));

        f.prompts.shown.clear();
        QVERIFY(drop(f.form, kTimelines + "offline-music-file.xml"));
        QTRY_COMPARE(sheetTitles(f.form.cueSheetWindow()),
                     (QStringList{"Trailer Theme.wav", "Trailer Theme.wav"}));
        QVERIFY(f.prompts.shown.filter(QStringLiteral("list:")).isEmpty());
    }

    void brokenTimelineIsNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("broken.fcpxml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<fcpxml version=\"1.10\"><resources><format id=\"r1\"");
        file.close();
        Fixture f;
        QVERIFY(drop(f.form, path));
        QTRY_COMPARE(f.prompts.errors.size(), 1);
        const QString error = f.prompts.errors.first();
        QVERIFY2(error.contains(QStringLiteral("\"%1\"").arg(path)), qPrintable(error));
        QVERIFY(!f.form.cueSheetWindow());

        // Chosen in the dialog, a file that is no timeline at all (an EDL) is named as well.
        f.prompts.openAnswers.enqueue(kExample);
        f.form.openTimelineAction->trigger();
        QTRY_COMPARE(f.prompts.errors.size(), 2);
        QVERIFY2(f.prompts.errors.last().contains(kExample), qPrintable(f.prompts.errors.last()));
    }

    // A session text opens with the tracks named as music (here none holds an unmuted clip); "Musikspuren …"
    // lists its tracks with their state and clips, the active unmuted music tracks ticked. Ticking the
    // muted main tracks shows their cues, keeps the choice in the production document, and the session
    // opened again is read with it.
    void choosesTheSessionsMusicTracks()
    {
        QTemporaryDir dir;
        const QString session = dir.filePath(QStringLiteral("FPPFinal.txt"));
        QVERIFY(QFile::copy(kTimelines + "SessionText_FPPFinal_23-976fps_DefaultExportOptions_PT2020.3.txt",
                            session));
        const QStringList chosen{QStringLiteral("Music 1 (Stereo)"), QStringLiteral("Music 2 (Stereo)")};
        {
            Fixture f;
            f.prompts.openAnswers.enqueue(session);
            f.form.openTimelineAction->trigger();
            QTRY_VERIFY(f.form.cueSheetWindow() && f.form.cueSheetWindow()->isVisible());
            CueSheetWindow *sheet = f.form.cueSheetWindow();
            QCOMPARE(sheetTitles(sheet), QStringList{});
            QVERIFY(!sheet->musicTracksButton->isHidden());

            sheet->musicTracksButton->click();
            MusicTrackDialog *dialog = sheet->productionPart->musicTrackDialog;
            QVERIFY(dialog && dialog->isVisible());
            QCheckBox *edits = trackBox(dialog, QStringLiteral("Music Edits 1 (Stereo)"));
            QCheckBox *music1 = trackBox(dialog, QStringLiteral("Music 1 (Stereo)"));
            QCheckBox *music3 = trackBox(dialog, QStringLiteral("Music 3 (Stereo)"));
            QVERIFY(edits && music1 && music3 && trackBox(dialog, QStringLiteral("DLG")));
            QVERIFY(edits->isChecked());
            QVERIFY(!music1->isChecked());
            QVERIFY2(music1->text().contains(QStringLiteral("stumm")) &&
                         music1->text().contains(QStringLiteral("Clips")),
                     qPrintable(music1->text()));
            QVERIFY2(music3->text().contains(QStringLiteral("inaktiv, ausgeblendet")),
                     qPrintable(music3->text()));

            for (QCheckBox *box : dialog->trackBoxes)
                box->setChecked(false);
            QVERIFY(
                !dialog->buttons->button(QDialogButtonBox::Ok)->isEnabled()); // none ticked: nothing to take
            for (const QString &name : chosen)
                trackBox(dialog, name)->setChecked(true);
            dialog->buttons->button(QDialogButtonBox::Ok)->click();

            const QString titles = sheetTitles(sheet).join(u'|');
            QVERIFY2(titles.contains(QStringLiteral("FPP_1m03_SnubSheWrote")) &&
                         titles.contains(QStringLiteral("FPP_2m05_AwkwardHugs")),
                     qPrintable(titles));
            QVERIFY2(!titles.contains(QStringLiteral("START_")), qPrintable(titles));
            QCOMPARE(sheet->production().musicTracks, chosen);
            QVERIFY2(f.prompts.errors.isEmpty(), qPrintable(f.prompts.errors.join(u'\n')));
        }
        QCOMPARE(tarvello::ReadProductionDocument(dir.filePath(QStringLiteral("FPPFinal.production.json")))
                     .musicTracks,
                 chosen);
        Fixture f;
        QVERIFY(drop(f.form, session));
        QTRY_VERIFY(f.form.cueSheetWindow() && f.form.cueSheetWindow()->isVisible());
        QVERIFY2(
            sheetTitles(f.form.cueSheetWindow()).join(u'|').contains(QStringLiteral("FPP_1m03_SnubSheWrote")),
            qPrintable(sheetTitles(f.form.cueSheetWindow()).join(u'|')));
    }

private:
    QTemporaryDir fData;
};

QTEST_MAIN(TestTimelineWindow)
#include "tst_timelinewindow.moc"
