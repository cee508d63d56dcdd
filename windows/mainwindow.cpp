#include "windows/mainwindow.h"

#include "base/errors.h"
#include "edl/conversionworker.h"
#include "edl/cuetable.h"
#include "export/xlsxspreadsheet.h"
#include "online/connectivityprobe.h"
#include "widgets/maker.h"
#include "widgets/prompts.h"
#include "widgets/showntext.h"
#include "widgets/statusbar.h"
#include "widgets/textlinesview.h"
#include "widgets/waitcursor.h"
#include "windows/aboutbox.h"
#include "windows/exportcommands.h"
#include "windows/helpwindow.h"
#include "windows/newsfeed.h"
#include "windows/updatecontactdialog.h"
#include "windows/warrantywindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include <optional>
#include <utility>

namespace {

// EDLs above this size take seconds to open and compute; the user is told before the window is busy.
constexpr qint64 kLargeEdlBytes = 64 * 1024 * 1024;

// EDLs above this size are opened on the worker's thread with a progress bar and a way to cancel; smaller
// ones open on the main thread.
constexpr qint64 kBackgroundEdlBytes = 16 * 1024 * 1024;

// Listings longer than this are computed on the worker's thread.
constexpr qsizetype kBackgroundListingLines = 200000;

/// The listing as the listing box shows it: a line per entry, cut as ShownLine cuts it, read from the
/// listing itself; copies take the whole entry. An entry with a line break of
/// its own (which a plain text box would show as several lines) makes the box show the lines of the text
/// joined instead.
class ShownListing : public TextLineSource
{
public:
    explicit ShownListing(const tarvello::ListingText &listing) : fListing(listing)
    {
        const QString &text = listing.text();
        const qsizetype breaks =
            text.count(u'\r') + text.count(u'\n') + text.count(QChar::ParagraphSeparator);
        if (breaks != 2 * listing.size()) {
            // CR LF, a lone CR or LF and the paragraph separator each end a line of a plain text box.
            const QString whole = listing.toStringList().join(u'\n');
            fSplit.emplace();
            qsizetype start = 0;
            for (qsizetype i = 0; i <= whole.size(); ++i) {
                if (i < whole.size() && whole[i] != u'\r' && whole[i] != u'\n' &&
                    whole[i] != QChar::ParagraphSeparator)
                    continue;
                fSplit->append(whole.sliced(start, i - start));
                if (i + 1 < whole.size() && whole[i] == u'\r' && whole[i + 1] == u'\n')
                    ++i;
                start = i + 1;
            }
        }
    }

    qsizetype lineCount() const override { return fSplit ? fSplit->size() : fListing.size(); }
    QString line(qsizetype index) const override { return ShownLine(fullLine(index)); }
    QString fullLine(qsizetype index) const override
    {
        return fSplit ? fSplit->at(index) : fListing.line(index).toString();
    }

private:
    tarvello::ListingText fListing;
    std::optional<QStringList> fSplit;
};

} // namespace

QString MainWindow::countText(qsizetype count)
{
    return QStringLiteral("Anzahl Titel: %1").arg(count);
}

void MainWindow::setSecondaryWindows(WarrantyWindow *warrantyWindow, HelpWindow *helpWindow,
                                     AboutBox *aboutBox, UpdateContactDialog *updateDialog)
{
    fWarrantyWindow = warrantyWindow;
    fHelpWindow = helpWindow;
    fAboutBox = aboutBox;
    fUpdateDialog = updateDialog;
    if (updateDialog) {
        // A failed send keeps its text in the dialog and has told the user; the window then stays.
        connect(updateDialog, &UpdateContactDialog::sendEnded, this, [this](bool ok) {
            if (std::exchange(fCloseWhenSent, false) && ok)
                close();
        });
    }
    // The news comes through the dialog's HTTP client, so its progress also moves the dialog's bar.
    fNewsFeed->setHttpClient(updateDialog ? updateDialog->http : nullptr);
}

void MainWindow::openEdl()
{
    RunCommand(fPrompts, this, [this] {
        const QString initial = fEdlPath.isEmpty() ? fOpenDialogFolder : fEdlPath;
        const QString path = fPrompts.openFileName(this, initial, QStringLiteral("EDL (*.edl)"));
        if (path.isEmpty()) {
            // A cancelled dialog cleans and lists the lines already held once more.
            listEvents();
            return;
        }
        fOpenDialogFolder = QFileInfo(path).absolutePath();
        readAndListEdl(path);
    });
}

void MainWindow::openEdlFile(const QString &path)
{
    RunCommand(fPrompts, this, [this, path] {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        fOpenDialogFolder = QFileInfo(absolute).absolutePath();
        readAndListEdl(absolute);
    });
}

void MainWindow::readAndListEdl(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    if (size > kLargeEdlBytes)
        fPrompts.message(this, QStringLiteral("Die EDL-Datei ist sehr gro\u00DF (%1 MB). Das \u00D6ffnen und "
                                              "Rechnen kann einige Sekunden dauern.")
                                   .arg(size / (1024 * 1024)));
    if (size > kBackgroundEdlBytes) {
        startBackgroundJob(QStringLiteral("EDL-Datei wird gelesen \u2026"));
        fPendingPath = path;
        fWorker->open(path);
        return;
    }
    WaitCursor busy;
    // One pass over the file: read, clean-up and listing give the same text and lines as one after the other.
    // A failure on the way (out of memory) throws before the window has changed.
    tarvello::JobControl control;
    control.progress = fOpenProgressHook;
    std::optional<tarvello::OpenedEdl> opened = tarvello::OpenEdlFile(path, control);
    if (opened)
        showOpenedEdl(path, std::move(*opened));
}

void MainWindow::showOpenedEdl(const QString &path, tarvello::OpenedEdl &&opened)
{
    // What the window shows is made before anything of it changes, and the listing box, which may fail
    // while it takes the new lines, gets its old ones back then; the rest only moves what is made.
    std::shared_ptr<const TextLineSource> shown = std::make_shared<const ShownListing>(opened.listing);
    const QString count = countText(opened.listing.size());
    const bool computeEnabled = computeButton->isEnabled();
    try {
        listingBox->setSource(shown);
    } catch (...) {
        listingBox->setSource(fShownListing);
        computeButton->setEnabled(computeEnabled);
        throw;
    }
    fShownListing = std::move(shown);
    fHeldText = std::move(opened.cleanedText);
    fEventListing = std::move(opened.listing);
    if (!path.isEmpty()) {
        fEdlPath = path;
        fSheetRate = ProductionFrameRate(path);
    }
    listingCountLabel->setText(count);
    listingCountLabel->adjustSize();
    for (QPushButton *b : {textButton, spreadsheetButton, htmlButton})
        b->setEnabled(false);
    if (opened.listingFailed)
        fPrompts.message(this, QStringLiteral("Error: Falsche Format"));
    // A file read anew is checked anew; the held text cleaned once more comes from the file checked already.
    if (path.isEmpty())
        refreshCheckReportIfSettingsChanged();
    else
        refreshCheckReport();
}

void MainWindow::listEvents()
{
    // Deletions never leave a lone CR or LF behind (" \r\n*" goes as a whole), so the cleaned text is
    // still the held lines joined with CR LF, and cleaning it again is cleaning the held lines again.
    if (fHeldText.size() > kBackgroundEdlBytes) {
        startBackgroundJob(QStringLiteral("EDL-Datei wird gelesen \u2026"));
        fPendingPath.clear();
        fWorker->relist(fHeldText);
        return;
    }
    WaitCursor busy;
    tarvello::JobControl control;
    control.progress = fOpenProgressHook;
    std::optional<tarvello::OpenedEdl> opened = tarvello::CleanAndListAgain(fHeldText, control);
    if (opened)
        showOpenedEdl({}, std::move(*opened));
}

void MainWindow::listingChanged()
{
    if (!listingBox->isEmpty())
        computeButton->setEnabled(true);
}

void MainWindow::computeCueTable()
{
    if (fEventListing.size() > kBackgroundListingLines) {
        startBackgroundJob(QStringLiteral("Cue-Tabelle wird berechnet \u2026"));
        fWorker->compute(fEventListing, frameRateBox->currentText(), frameModeCheck->isChecked(), fLocale);
        return;
    }
    std::optional<tarvello::CueRowsComputation> result;
    RunCommand(fPrompts, this, [&] {
        WaitCursor busy;
        result = tarvello::ComputeCueRows(fEventListing, frameRateBox->currentText(),
                                          frameModeCheck->isChecked(), fLocale);
    });
    if (result)
        showCueComputation(std::move(*result));
}

void MainWindow::showCueComputation(tarvello::CueRowsComputation &&computed)
{
    RunCommand(fPrompts, this, [this, &computed] {
        tarvello::CueRowsComputation result = std::move(computed);
        const bool added = !result.rows.isEmpty();
        // The rows made before a failure stay, the broken-off row with its two timecodes.
        fCueTable->setRows(std::move(result.rows));
        fTablePath = fEdlPath;
        if (added)
            cueRowChosen();
        if (result.failed())
            throw tarvello::Error(result.error);
        cueCountLabel->setText(countText(fCueTable->rowCount()));
        cueCountLabel->adjustSize();
        // The computation reads no file: the EDL needs checking again only for another frame rate or mode.
        refreshCheckReportIfSettingsChanged();
    });
}

void MainWindow::startBackgroundJob(const QString &label)
{
    if (!fWorker) {
        fWorker = new tarvello::ConversionWorker(this);
        connect(fWorker, &tarvello::ConversionWorker::progress, this, [this](qint64 done, qint64 total) {
            if (fProgress && total > 0)
                fProgress->setValue(int(done * 1000 / total));
        });
        connect(fWorker, &tarvello::ConversionWorker::opened, this, [this](const tarvello::OpenedEdl &edl) {
            endBackgroundJob();
            tarvello::OpenedEdl opened = edl;
            RunCommand(fPrompts, this, [&] { showOpenedEdl(fPendingPath, std::move(opened)); });
        });
        connect(fWorker, &tarvello::ConversionWorker::computed, this,
                [this](const tarvello::CueRowsComputation &result) {
                    endBackgroundJob();
                    showCueComputation(tarvello::CueRowsComputation(result));
                });
        connect(fWorker, &tarvello::ConversionWorker::failed, this, [this](const QString &message) {
            endBackgroundJob();
            fPrompts.error(this, WithFullStop(message));
        });
        // A cancelled job changes nothing: the window keeps the EDL and the table it had.
        connect(fWorker, &tarvello::ConversionWorker::cancelled, this, [this] { endBackgroundJob(); });
    }
    // Window-modal: the window keeps painting while no other command can start meanwhile.
    fProgress = new QProgressDialog(label, QStringLiteral("Abbrechen"), 0, 1000, this);
    fProgress->setWindowTitle(windowTitle());
    fProgress->setWindowModality(Qt::WindowModal);
    fProgress->setMinimumDuration(0);
    fProgress->setAutoClose(false);
    fProgress->setAutoReset(false);
    connect(fProgress, &QProgressDialog::canceled, fWorker, &tarvello::ConversionWorker::cancel);
    fProgress->show();
}

void MainWindow::endBackgroundJob()
{
    if (fProgress) {
        fProgress->disconnect(this);
        fProgress->disconnect(fWorker);
        fProgress->deleteLater();
        fProgress = nullptr;
    }
}

bool MainWindow::backgroundJobRunning() const
{
    return fWorker && fWorker->isBusy();
}

void MainWindow::cancelBackgroundJob()
{
    if (fWorker)
        fWorker->cancel();
}

void MainWindow::saveAsText()
{
    RunCommand(fPrompts, this, [this] { RunTextExport(fPrompts, this, *fCueTable, fTablePath); });
}

void MainWindow::saveAsHtml()
{
    RunCommand(fPrompts, this, [this] { RunHtmlExport(fPrompts, this, *fCueTable, fTablePath); });
}

void MainWindow::exportToSpreadsheet()
{
    RunCommand(fPrompts, this, [this] { RunSpreadsheetExport(*fCueTable, *fSpreadsheetServer); });
}

void MainWindow::toggleFrameMode()
{
    const bool withoutFrames = frameModeCheck->isChecked();
    frameModeLabel->setText(withoutFrames ? QStringLiteral("Ohne frames") : QStringLiteral("Mit frames"));
    frameModeCheck->setText(withoutFrames ? QStringLiteral("00:00") : QStringLiteral("00:00:00:00"));
}

void MainWindow::cueRowChosen()
{
    for (QPushButton *b : {textButton, spreadsheetButton, htmlButton})
        b->setEnabled(true);
}

void MainWindow::openWebSite()
{
    if (fOpenUrl)
        fOpenUrl(QUrl(QString::fromLatin1(tarvello::maker::kWebUrl)));
}

void MainWindow::prepareFirstShow()
{
    tickTimer->start();
}

void MainWindow::startConnectivityProbe()
{
    auto *probe = new ConnectivityProbe(fProbeUrl);
    probe->setOnResult(this,
                       [this](ConnectivityProbe *sender, bool &result) { probeFinished(sender, result); });
    probe->start();
}

void MainWindow::probeFinished(ConnectivityProbe *, bool &reachable)
{
    fNewsFeed->probeResult(reachable);
    if (!tickTimer->isActive())
        tickTimer->start();
}

void MainWindow::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    panelBar->setPanelText(0, tarvello::ClockDateText(fLocale, now.date()));
    panelBar->setPanelText(1, tarvello::ClockTimeText(fLocale, now.time()));
    if (panelBar->panelCount() > TickerPanel) {
        const QPalette pal = panelBar->palette();
        panelBar->drawTicker(fTicker.tick(pal.color(QPalette::Window), pal.color(QPalette::WindowText),
                                          panelBar->devicePixelRatioF()));
    }
}

void MainWindow::showHelp()
{
    if (fHelpWindow)
        fHelpWindow->exec();
}

void MainWindow::showWarranty()
{
    if (fWarrantyWindow)
        fWarrantyWindow->exec();
}

void MainWindow::showContact()
{
    if (fUpdateDialog)
        fUpdateDialog->showModalOnPage(1);
}

void MainWindow::showUpdate()
{
    if (fUpdateDialog)
        fUpdateDialog->showModalOnPage(0);
}

void MainWindow::showAbout()
{
    if (fAboutBox)
        fAboutBox->exec();
}

void MainWindow::quitProgram()
{
    close();
}

void MainWindow::workbookNotOpened(const QString &path)
{
    const int choice = fPrompts.choose(this, WithFullStop(tarvello::WorkbookNotOpenedMessage(path)),
                                       {QStringLiteral("OK"), QStringLiteral("Speichern unter …")});
    if (choice != 1)
        return;
    const QString target = fPrompts.saveFileName(this, QDir::home().filePath(QFileInfo(path).fileName()),
                                                 QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"));
    if (target.isEmpty() || QFileInfo(target) == QFileInfo(path))
        return;
    // The save dialog has asked no overwrite question; choosing an existing file replaces it.
    if (QFileInfo::exists(target))
        QFile::remove(target);
    QFile workbook(path);
    if (!workbook.copy(target))
        fPrompts.message(
            this,
            QStringLiteral("Error / Hat nicht gespeichert: \"%1\"\n%2").arg(target, workbook.errorString()));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program and with it a message still being uploaded: the user
    // decides whether to wait for it or to drop it. A send that ends while the question is up takes the
    // question away: a message that arrived lets the window close as asked; one that failed keeps the
    // window, and its text in the dialog, which tells the user why.
    if (fUpdateDialog && fUpdateDialog->sending()) {
        QuestionWithdrawal sendEnded;
        bool arrived = false;
        connect(fUpdateDialog, &UpdateContactDialog::sendEnded, &sendEnded, [&](bool ok) {
            arrived = ok;
            sendEnded.withdraw();
        });
        const int choice = fPrompts.chooseUnlessWithdrawn(
            this, QStringLiteral("Nachricht wird noch gesendet …"),
            {QStringLiteral("Warten"), QStringLiteral("Verwerfen")}, sendEnded);
        if (sendEnded.isWithdrawn() ? !arrived : choice != 1) {
            fCloseWhenSent = !sendEnded.isWithdrawn();
            event->ignore();
            return;
        }
    }
    fCloseWhenSent = false;
    QMainWindow::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!fShownOnce) {
        fShownOnce = true;
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - frameGeometry().center() + pos());
    }
    prepareFirstShow();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        startConnectivityProbe();
    // The window has one size only: a maximise or full-screen request from the window manager is undone.
    static constexpr Qt::WindowStates kEnlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & kEnlarged))
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~kEnlarged); });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == logo && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && logo->rect().contains(mouse->position().toPoint())) {
            openWebSite();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
