#include "base/errors.h"
#include "check/edlcheck.h"
#include "cuesheet/productiondocument.h"
#include "widgets/prompts.h"
#include "widgets/screenfit.h"
#include "windows/checkreportwindow.h"
#include "windows/cuesheetwindow.h"
#include "windows/mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QProgressDialog>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

// The main window's side of the check report and the cue sheet: the findings indicator, which is kept up
// to date by a check on a worker thread, and the two windows it opens.

namespace {

/// What a check on the worker thread gives: the report, or the reason there is none.
struct CheckOutcome
{
    std::shared_ptr<const tarvello::CheckReport> report;
    QString error;
};

QString indicatorText(qsizetype findings)
{
    if (findings == 0)
        return QStringLiteral("Keine Hinweise");
    return findings == 1 ? QStringLiteral("1 Hinweis") : QStringLiteral("%1 Hinweise").arg(findings);
}

} // namespace

QStringList MainWindow::checkSettings() const
{
    return {fEdlPath, fSheetRate,
            frameModeCheck->isChecked() ? QStringLiteral("ohne frames") : QStringLiteral("mit frames")};
}

QString ProductionFrameRate(const QString &edlPath)
{
    const QString path = tarvello::DefaultProductionDocumentPath(edlPath);
    if (!QFileInfo(path).isFile())
        return QString();
    try {
        return tarvello::UsableStoredFrameRate(tarvello::ReadProductionDocument(path).fps);
    } catch (const tarvello::Error &) {
        return QString(); // a document the cue-sheet window cannot read is reported there when it opens
    }
}

CueSheetWindow *MainWindow::ensureCueSheetWindow()
{
    if (fCueSheetWindow)
        return fCueSheetWindow;
    fCueSheetWindow = new CueSheetWindow(fPrompts, QString(), this);
    FitWithinScreen(fCueSheetWindow, this);
    // A rate chosen for the sheet of the EDL open here: the EDL is checked and its sheet shown again at it.
    connect(fCueSheetWindow, &CueSheetWindow::rateChosen, this, [this](const QString &rate) {
        if (fCueSheetWindow->edlPaths() != QStringList{fEdlPath})
            return;
        fSheetRate = tarvello::StoredFrameRateNumber(rate);
        showCueSheet();
    });
    return fCueSheetWindow;
}

namespace {

// EDLs above this size are not checked in the background after each open and compute.
constexpr qint64 kAutoCheckBytes = 16 * 1024 * 1024;

} // namespace

void MainWindow::refreshCheckReport()
{
    // A report or cue sheet waiting for the check wants the one of the EDL now open, at any size.
    startCheck(bool(fAfterCheck));
}

void MainWindow::setCheckRunner(CheckRunner runner)
{
    fCheckRunner = std::move(runner);
}

void MainWindow::startCheck(bool evenIfLarge)
{
    const quint64 request = ++fCheckRequest;
    // Earlier checks are not needed any more: those not started yet are dropped, a running one's result
    // with its watcher.
    if (fCheckPool)
        fCheckPool->clear();
    delete fCheckWatcher;
    fCheckRequestSettings.clear();
    if (fEdlPath.isEmpty()) {
        checkIndicator->hide();
        endCheckWait();
        return;
    }
    // The check holds about six times the EDL in memory besides what the window keeps of it (a 207 MB
    // EDL took the window from 0.5 to 1.5 GB): a large EDL is checked only when the user asks for the
    // report, never behind the user's back.
    if (!evenIfLarge && QFileInfo(fEdlPath).size() > kAutoCheckBytes) {
        const QString text = QStringLiteral("Pr\u00FCfbericht");
        checkIndicator->setText(QStringLiteral("<a href=\"report\">%1</a>").arg(text));
        checkIndicator->setAccessibleName(text);
        checkIndicator->show();
        return;
    }
    checkIndicator->setText(QStringLiteral("Pr\u00FCfe \u2026"));
    checkIndicator->setAccessibleName(checkIndicator->text());
    checkIndicator->show();

    const QStringList settings = checkSettings();
    fCheckRequestSettings = settings;
    auto *watcher = new QFutureWatcher<CheckOutcome>(this);
    fCheckWatcher = watcher;
    connect(watcher, &QFutureWatcher<CheckOutcome>::finished, this, [this, watcher, request, settings] {
        watcher->deleteLater();
        if (request != fCheckRequest)
            return;              // a later call asked again; its result is the one to show
        fCheckWatcher = nullptr; // no check runs any more
        const CheckOutcome outcome = watcher->result();
        if (!outcome.report) {
            // The open or compute command has told the user what is wrong with the file or frame rate;
            // a report or cue sheet waiting for this check says it again.
            checkIndicator->hide();
            if (fAfterCheck) {
                endCheckWait();
                fPrompts.error(this, WithFullStop(outcome.error));
            }
            return;
        }
        checkReportArrived(settings, outcome.report);
    });
    // The worker gets copies only: it may outlive a request that is no longer wanted.
    const QString path = fEdlPath;
    const QString frameRate = fSheetRate;
    const bool withoutFrames = frameModeCheck->isChecked();
    const QLocale locale = QLocale::c();
    const CheckRunner runner = fCheckRunner;
    // A pool of the window's own: the global pool is also where Qt's raster engine fills large areas,
    // and a painting window would wait there for the check to end.
    if (!fCheckPool) {
        fCheckPool = new QThreadPool(this);
        fCheckPool->setMaxThreadCount(1);
    }
    watcher->setFuture(QtConcurrent::run(fCheckPool, [path, frameRate, withoutFrames, locale, runner] {
        CheckOutcome outcome;
        try {
            outcome.report = std::make_shared<const tarvello::CheckReport>(
                runner ? runner(path, frameRate, withoutFrames, locale)
                       : tarvello::CheckEdlFiles({path}, frameRate, withoutFrames, locale));
        } catch (const tarvello::Error &e) {
            outcome.error = e.message();
        } catch (const std::bad_alloc &) {
            outcome.error = QStringLiteral("Zu wenig Arbeitsspeicher f\u00FCr die Pr\u00FCfung");
        } catch (const std::exception &e) {
            outcome.error = QString::fromUtf8(e.what());
        }
        return outcome;
    }));
}

void MainWindow::refreshCheckReportIfSettingsChanged()
{
    if (fCheckRequestSettings.isEmpty() || fCheckRequestSettings != checkSettings())
        refreshCheckReport();
}

void MainWindow::checkReportArrived(const QStringList &settings,
                                    std::shared_ptr<const tarvello::CheckReport> report)
{
    fCheckReport = std::move(report);
    fCheckReportSettings = settings;
    const QString text = indicatorText(fCheckReport->findings.size());
    checkIndicator->setText(QStringLiteral("<a href=\"report\">%1</a>").arg(text));
    checkIndicator->setAccessibleName(text);
    checkIndicator->show();
    // An open report shows the EDL's latest check.
    if (fCheckReportWindow && fCheckReportWindow->isVisible())
        fCheckReportWindow->showReport(*fCheckReport, {settings.first()});
    if (!fAfterCheck)
        return;
    if (settings != checkSettings()) { // the frame rate or mode was changed while the check ran
        startCheck(true);
        return;
    }
    const auto action = std::move(fAfterCheck);
    endCheckWait();
    RunCommand(fPrompts, this, [&] { action(fCheckReport); });
}

void MainWindow::withCheckReport(std::function<void(std::shared_ptr<const tarvello::CheckReport>)> action)
{
    if (fEdlPath.isEmpty()) {
        fPrompts.message(this, QStringLiteral("Bitte zuerst eine EDL \u00F6ffnen."));
        return;
    }
    const QStringList settings = checkSettings();
    if (fCheckReport && fCheckReportSettings == settings) {
        action(fCheckReport);
        return;
    }
    // The check runs on the worker thread only; the window waits for it with a progress dialog. The
    // last command asked for is the one done when it arrives.
    fAfterCheck = std::move(action);
    if (!fCheckWatcher || fCheckRequestSettings != settings)
        startCheck(true);
    if (fCheckProgress)
        return;
    fCheckProgress = new QProgressDialog(QStringLiteral("Pr\u00FCfe die EDL \u2026"),
                                         QStringLiteral("Abbrechen"), 0, 0, this);
    fCheckProgress->setWindowTitle(windowTitle());
    fCheckProgress->setWindowModality(Qt::WindowModal);
    fCheckProgress->setMinimumDuration(0);
    fCheckProgress->setAutoClose(false);
    fCheckProgress->setAutoReset(false);
    // "Abbrechen" stops the waiting; the check itself runs to its end and updates the indicator.
    connect(fCheckProgress, &QProgressDialog::canceled, this, &MainWindow::endCheckWait);
    fCheckProgress->show();
}

void MainWindow::endCheckWait()
{
    fAfterCheck = nullptr;
    if (fCheckProgress) {
        fCheckProgress->disconnect(this);
        fCheckProgress->hide();
        fCheckProgress->deleteLater();
        fCheckProgress = nullptr;
    }
}

bool MainWindow::waitingForCheck() const
{
    return bool(fAfterCheck);
}

void MainWindow::showCheckReport()
{
    RunCommand(fPrompts, this, [this] {
        withCheckReport([this](std::shared_ptr<const tarvello::CheckReport> report) {
            if (!fCheckReportWindow) {
                fCheckReportWindow = new CheckReportWindow(fPrompts, this);
                FitWithinScreen(fCheckReportWindow, this);
                connect(fCheckReportWindow, &CheckReportWindow::cueSheetRequested, this, [this] {
                    RunCommand(fPrompts, this, [this] {
                        ensureCueSheetWindow()->showSheet(fCheckReportWindow->report(),
                                                          fCheckReportWindow->edlPaths());
                    });
                });
            }
            fCheckReportWindow->showReport(*report, {fEdlPath});
            fCheckReportWindow->show();
            fCheckReportWindow->raise();
            fCheckReportWindow->activateWindow();
        });
    });
}

void MainWindow::showCueSheet()
{
    RunCommand(fPrompts, this, [this] {
        withCheckReport([this](std::shared_ptr<const tarvello::CheckReport> report) {
            ensureCueSheetWindow()->showSheet(*report, {fEdlPath});
        });
    });
}
