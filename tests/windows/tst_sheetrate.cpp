// The rate the window's check and cue sheet read an EDL at: the EDL's own (29.97 DF where it says DROP
// FRAME), or the one chosen for the production and kept in its document; never the "Film" box's, which
// is the cue table's rate only. A real 29.97 DF music list shows what a wrong rate loses.

#include "common/testfiles.h"
#include "cuesheet/productiondocument.h"
#include "mainwindowfixture.h"
#include "windows/checkreportwindow.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetwindow.h"

#include <QFutureWatcherBase>

namespace {

// 588 events on A7 to A10, FCM: DROP FRAME: 178 of its event lines have record frames 25 to 29.
const QString kDropFrameList = QStringLiteral(TARVELLO_TEST_DATA "/corpus/tv-music-list-lf.edl");

bool checksFinished(const MainWindow &form)
{
    return form.findChildren<QFutureWatcherBase *>().isEmpty();
}

/// The cue-sheet window of the EDL open in f, once its check has arrived.
CueSheetWindow *openedSheet(Fixture &f)
{
    f.form.cueSheetAction->trigger();
    if (!QTest::qWaitFor([&] { return f.form.cueSheetWindow() && f.form.cueSheetWindow()->isVisible(); },
                         60000))
        return nullptr;
    return f.form.cueSheetWindow();
}

void writeDocument(const QString &path, const QByteArray &json)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(json) == json.size());
}

} // namespace

class TestSheetRate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(fData.isValid());
        UseTemporaryUserData(fData);
    }

    // The Film box at 25 leaves the sheet and the report at the EDL's own 29.97 DF; a rate chosen in the
    // sheet is stored in the production document, read again after a restart, and taken back.
    void sheetAtTheFilesRateUntilChosen()
    {
        QTemporaryDir dir;
        const QString edl = dir.filePath(QStringLiteral("TL01.edl"));
        QVERIFY(QFile::copy(kDropFrameList, edl));
        int cuesAtOwnRate = 0;
        {
            Fixture f;
            QCOMPARE(f.form.frameRateBox->currentText(), QStringLiteral("25"));
            f.open(edl);
            CueSheetWindow *sheet = openedSheet(f);
            QVERIFY(sheet);
            QCOMPARE(sheet->sheet().fps, QStringLiteral("29.97 DF"));
            QCOMPARE(sheet->rateBox->currentText(), QStringLiteral("Aus der Datei"));
            QVERIFY(sheet->rateBox->isEnabled());
            cuesAtOwnRate = sheet->cueModel->rowCount();
            QCOMPARE(cuesAtOwnRate, 67);
            QVERIFY2(!sheet->fpsLabel->text().contains(QStringLiteral("Ereigniszeile")),
                     qPrintable(sheet->fpsLabel->text()));

            f.form.checkReportAction->trigger();
            QTRY_VERIFY(f.form.checkReportWindow() && f.form.checkReportWindow()->isVisible());
            QVERIFY(f.form.checkReportWindow()->summaryLabel->text().contains(
                QStringLiteral("Gepr\u00FCft bei 29.97 DF fps")));

            // At 25 the lines with frames 25 to 29 cannot be placed: they are told, every one of them.
            sheet->chooseRate(QStringLiteral("25"));
            QTRY_COMPARE(sheet->sheet().fps, QStringLiteral("25"));
            QVERIFY(sheet->cueModel->rowCount() != cuesAtOwnRate);
            QVERIFY2(sheet->fpsLabel->text().contains(QStringLiteral("178 Ereigniszeilen")),
                     qPrintable(sheet->fpsLabel->text()));
            QTRY_VERIFY(f.form.checkReportWindow()->summaryLabel->text().contains(
                QStringLiteral("Gepr\u00FCft bei 25 fps")));
            QCOMPARE(tarvello::ReadProductionDocument(sheet->productionPath()).fps, QStringLiteral("25"));
            QTRY_VERIFY(checksFinished(f.form));
        }
        {
            // After a restart the document's rate holds, until the file's own is chosen again.
            Fixture f;
            f.open(edl);
            CueSheetWindow *sheet = openedSheet(f);
            QVERIFY(sheet);
            QCOMPARE(sheet->sheet().fps, QStringLiteral("25"));
            QCOMPARE(sheet->rateBox->currentText(), QStringLiteral("25"));
            sheet->chooseRate(QString());
            QTRY_COMPARE(sheet->sheet().fps, QStringLiteral("29.97 DF"));
            QCOMPARE(sheet->cueModel->rowCount(), cuesAtOwnRate);
            QCOMPARE(tarvello::ReadProductionDocument(sheet->productionPath()).fps, QString());
            QTRY_VERIFY(checksFinished(f.form));
        }
    }

    // A document as the window wrote it before (the rate it read at, "29.97 DF", or typed, "29,97") is
    // read at that rate, whatever the Film box says.
    void documentRatesAsWritten_data()
    {
        QTest::addColumn<QByteArray>("fps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("rate with its drop-frame mark") << QByteArray("29.97 DF") << "29.97 DF"
                                                       << "29.97";
        QTest::newRow("typed with a decimal comma") << QByteArray("29,97") << "29.97 DF"
                                                    << "29.97";
        QTest::newRow("no rate") << QByteArray("") << "29.97 DF"
                                 << "Aus der Datei";
        QTest::newRow("a rate nobody can read") << QByteArray("abc") << "29.97 DF"
                                                << "Aus der Datei";
    }
    void documentRatesAsWritten()
    {
        QFETCH(QByteArray, fps);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        const QString edl = dir.filePath(QStringLiteral("TL01.edl"));
        QVERIFY(QFile::copy(kDropFrameList, edl));
        writeDocument(
            dir.filePath(QStringLiteral("TL01.production.json")),
            "{\"format\": \"tarvello-production\", \"version\": 1, \"edls\": [\"TL01.edl\"], \"fps\": \"" +
                fps + "\"}");
        Fixture f;
        f.open(edl);
        CueSheetWindow *sheet = openedSheet(f);
        QVERIFY(sheet);
        QCOMPARE(sheet->sheet().fps, shown);
        QCOMPARE(sheet->cueModel->rowCount(), 67);
        QCOMPARE(sheet->rateBox->currentText(), chosen);
        QTRY_VERIFY(checksFinished(f.form));
    }

private:
    QTemporaryDir fData;
};

QTEST_MAIN(TestSheetRate)
#include "tst_sheetrate.moc"
