#pragma once

#include "edl/heldtext.h"
#include "edl/listingtext.h"
#include "widgets/iconlist.h"
#include "windows/newsticker.h"

#include <QLocale>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class Prompts;
class CheckReportWindow;
class CueSheetWindow;
class WarrantyWindow;
class HelpWindow;
class AboutBox;
class UpdateContactDialog;
class StatusBar;
class ConnectivityProbe;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressDialog;
class QPushButton;
class QThreadPool;
class TextLinesView;
class TextLineSource;
class QTreeView;

namespace tarvello {
class ConversionWorker;
struct CueRowsComputation;
struct OpenedEdl;
struct CheckReport;
class CueTable;
class NewsFeed;
class SpreadsheetServer;
} // namespace tarvello

/// The frame rate the production document beside the EDL at edlPath keeps, as a number for QLocale::c():
/// "" when there is no document, or none whose rate can be read (the EDL is then read at its own rate).
QString ProductionFrameRate(const QString &edlPath);

/// The main window "Tarvello v.3.4": a fixed-size work panel with the open and compute commands, the
/// listing and the cue table, the export buttons, the menu "Menü" and the status bar.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    /// Hands a web address to the desktop (the default browser); returns false when that failed.
    using UrlOpener = std::function<bool(const QUrl &)>;

    /// The real window: addresses open through QDesktopServices, numbers are read by QLocale::system().
    explicit MainWindow(Prompts &prompts, QWidget *parent = nullptr);
    /// For tests: the URL opener and the locale that reads the frame rate are given.
    MainWindow(Prompts &prompts, UrlOpener openUrl, const QLocale &locale, QWidget *parent = nullptr);
    ~MainWindow() override;

    /// The secondary windows that the menu shows; created after this window, in start-up order.
    void setSecondaryWindows(WarrantyWindow *warrantyWindow, HelpWindow *helpWindow, AboutBox *aboutBox,
                             UpdateContactDialog *updateDialog);

    /// "Öffnen EDL": the open dialog, then reading, clean-up and listing.
    void openEdl();
    /// Opens path as "Öffnen EDL" does after its dialog (command line, drop); errors go to the error box.
    void openEdlFile(const QString &path);
    /// "Zeitleiste öffnen …": the open dialog for a timeline of an editing system (FCP7 XML, FCPXML,
    /// OpenTimelineIO), then openTimelineFile.
    void openTimeline();
    /// Reads the timeline at path on a worker thread and shows its cue sheet ("Musikfolge", lengths in the
    /// chosen mode); a file that cannot be read goes to the error box, which names it. The listing, the cue
    /// table and the check of the EDL last opened stay as they are. A later call drops the result of an
    /// earlier one still being read. A file holding several sequences (FCPXML: projects) asks which one to
    /// read (Prompts::chooseItem) and reads that; "Abbrechen" shows nothing. `sequence` names the one to
    /// read without asking.
    void openTimelineFile(const QString &path, const QString &sequence = {});
    /// True while a timeline is being read on the worker thread.
    bool readingTimeline() const;
    /// "Rechnen TC": computes the cue table from the listing at the chosen frame rate and mode.
    void computeCueTable();
    void saveAsText();
    void saveAsHtml();
    void exportToSpreadsheet();
    /// Keeps the mode texts of frameModeLabel and frameModeCheck in step with the check state.
    void toggleFrameMode();
    /// Enables computeButton once the listing has content.
    void listingChanged();
    /// Enables the three export commands (rows were added, or the user selected a row). Qt's own choice
    /// of a current row when the list gets the focus selects nothing and enables nothing.
    void cueRowChosen();
    void openWebSite();
    /// No program took the workbook at `path`: says so and where it lies, and offers to keep a copy
    /// somewhere else ("Speichern unter …"), since its folder is a temporary one.
    void workbookNotOpened(const QString &path);
    void prepareFirstShow();
    /// Starts a connectivity probe; its outcome goes to probeFinished.
    void startConnectivityProbe();
    /// Probe outcome: the news text is fetched (reachable) or the default text is used; tickTimer runs.
    void probeFinished(ConnectivityProbe *sender, bool &reachable);
    /// Clock panels and one step of the news ticker.
    void tick();

    /// The news ticker: its text and position.
    tarvello::NewsTicker &ticker() { return fTicker; }
    /// Index of the status-bar panel that hosts the ticker.
    static constexpr int TickerPanel = 2;

    void showHelp();
    void showWarranty();
    void showContact();
    void showUpdate();
    void showAbout();
    void quitProgram();

    /// True while an open or compute runs on the worker's thread (large EDLs), with its progress dialog.
    bool backgroundJobRunning() const;
    /// Stops the running background job as its "Abbrechen" button does; the window stays as it was.
    void cancelBackgroundJob();
    /// Checks the EDL last opened (CheckEdlFiles at the chosen frame rate and mode) on a worker thread and
    /// shows the number of findings in checkIndicator when the result arrives; a result of an older call
    /// is dropped. Without an EDL the indicator is hidden.
    void refreshCheckReport();
    /// "Prüfbericht" (menu and indicator): the report window with the check of the EDL last opened. Without
    /// a check at the current settings it waits for the running one or starts one on the worker thread,
    /// with a progress dialog whose "Abbrechen" gives up waiting.
    void showCheckReport();
    /// "Musikfolge" (menu and report window): the cue-sheet window of the EDL last opened; waits for the
    /// check as showCheckReport does.
    void showCueSheet();
    /// True while the report or the cue sheet waits for a check, with its progress dialog.
    bool waitingForCheck() const;
    /// Makes one check: CheckEdlFiles with these arguments. Called on the check's worker thread only.
    using CheckRunner = std::function<tarvello::CheckReport(const QString &path, const QString &frameRate,
                                                            bool withoutFrames, const QLocale &locale)>;
    /// For tests: checks go through runner instead of CheckEdlFiles (to see the thread, or to hold a
    /// check back); an empty runner restores CheckEdlFiles.
    void setCheckRunner(CheckRunner runner);
    /// The report and cue-sheet windows; nullptr until first shown.
    CheckReportWindow *checkReportWindow() const { return fCheckReportWindow; }
    CueSheetWindow *cueSheetWindow() const { return fCueSheetWindow; }

    /// The cue table that the export commands read.
    const tarvello::CueTable &cueTable() const { return *fCueTable; }
    tarvello::CueTable &cueTable() { return *fCueTable; }
    /// Full path of the EDL last opened successfully; empty before the first one.
    QString edlPath() const { return fEdlPath; }
    /// Full path of the EDL the cue table was computed from: the exports are named after it, even when
    /// another EDL has been opened since.
    QString tablePath() const { return fTablePath; }
    /// The EventListing as shown in listingBox.
    const tarvello::ListingText &listing() const { return fEventListing; }
    /// A copy of the EventListing, one entry per line, for small listings.
    QStringList eventListing() const { return fEventListing.toStringList(); }
    /// The held lines of the EDL: the EDL text once cleaned, each line followed by CR LF.
    QString heldLines() const { return fHeldText.toString(); }
    /// For tests: called after each block that an open or a cancelled dialog's clean-up reads on this
    /// thread (EDLs up to 16 MB); a test throws from it (std::bad_alloc) to play a failure part-way.
    void setOpenProgressHook(std::function<void(qint64 done, qint64 total)> hook)
    {
        fOpenProgressHook = std::move(hook);
    }

    IconList icons;

    QWidget *workPanel = nullptr;
    QLabel *logo = nullptr;
    QLabel *listingCountLabel = nullptr;
    QLabel *openLabel = nullptr;
    QPushButton *openButton = nullptr;
    TextLinesView *listingBox = nullptr;
    QLabel *filmLabel = nullptr;
    QComboBox *frameRateBox = nullptr;
    QLabel *fpsLabel = nullptr;
    QLabel *frameModeLabel = nullptr;
    QCheckBox *frameModeCheck = nullptr;
    QLabel *cueCountLabel = nullptr;
    QLabel *computeLabel = nullptr;
    QPushButton *computeButton = nullptr;
    QTreeView *cueView = nullptr;
    QPushButton *htmlButton = nullptr;
    QLabel *exportLabel = nullptr;
    QPushButton *textButton = nullptr;
    QPushButton *spreadsheetButton = nullptr;
    StatusBar *panelBar = nullptr;
    QTimer *tickTimer = nullptr;
    /// "3 Hinweise", "1 Hinweis", "Keine Hinweise" as a link to the report; "Prüfe …" while it is made.
    QLabel *checkIndicator = nullptr;

    QMenu *mainMenu = nullptr;
    QAction *helpAction = nullptr;
    QAction *warrantyAction = nullptr;
    QAction *contactAction = nullptr;
    QAction *updateAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *checkReportAction = nullptr;
    QAction *cueSheetAction = nullptr;
    QAction *openTimelineAction = nullptr;
    QAction *menuSeparator = nullptr;
    QAction *quitAction = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Takes an opened EDL's cleaned text and listing as the open command's result (path is the EDL's,
    /// or empty when the held text was cleaned again): the listing box, the count, the export commands
    /// disabled, "Error: Falsche Format" for a broken-off listing, then a check. Should the listing box's
    /// lines or the box itself fail (out of memory), the window stays as it was.
    void showOpenedEdl(const QString &path, tarvello::OpenedEdl &&opened);
    /// Puts a computed cue table into the list view (inside RunCommand: an error goes to the error box).
    void showCueComputation(tarvello::CueRowsComputation &&computed);
    void startBackgroundJob(const QString &label);
    void endBackgroundJob();

    /// "Anzahl Titel: N", the text of the two count labels.
    static QString countText(qsizetype count);
    void createMenu();
    void createPanel();
    void createStatusBar();
    void createTabOrder();
    void createCheckIndicator();
    /// The settings a check report depends on: EDL path, the rate the EDL is read at (fSheetRate), mode.
    QStringList checkSettings() const;
    /// The cue-sheet window, made on first use.
    CueSheetWindow *ensureCueSheetWindow();
    void checkReportArrived(const QStringList &settings, std::shared_ptr<const tarvello::CheckReport> report);
    /// refreshCheckReport unless the latest check on the worker thread was started at the current settings
    /// (its result shown or still to come): for steps that read no file, so the EDL is not read again.
    void refreshCheckReportIfSettingsChanged();
    /// Starts a check of the EDL last opened on the worker thread, dropping an earlier one; a large EDL
    /// only when evenIfLarge is set (else the indicator offers the report).
    void startCheck(bool evenIfLarge);
    /// Calls action with the check of the EDL last opened at the current settings: at once when the last
    /// result fits, else when the running or a new check on the worker thread arrives (progress dialog
    /// meanwhile). Says so when no EDL is open.
    void withCheckReport(std::function<void(std::shared_ptr<const tarvello::CheckReport>)> action);
    /// Gives up waiting for a check: the progress dialog goes, the waiting command is dropped.
    void endCheckWait();
    void listEvents();
    /// Reads the EDL at path into the held lines and lists it; says so first when the file is large.
    void readAndListEdl(const QString &path);

    Prompts &fPrompts;
    UrlOpener fOpenUrl;
    /// Opens a saved workbook; false when that failed at once.
    std::function<bool(const QString &path)> fOpenWorkbook;
    QLocale fLocale;
    tarvello::CueTable *fCueTable = nullptr;
    std::unique_ptr<tarvello::SpreadsheetServer> fSpreadsheetServer;
    tarvello::ListingText fEventListing;
    /// The held lines (the EDL's cleaned text, each line followed by CR LF). The original's hidden text
    /// box is kept as this one text because every step reads the lines joined; it is read again only when
    /// a cancelled open dialog cleans it once more.
    tarvello::HeldText fHeldText;
    /// What listingBox shows: fEventListing's lines.
    std::shared_ptr<const TextLineSource> fShownListing;
    std::function<void(qint64 done, qint64 total)> fOpenProgressHook;
    tarvello::ConversionWorker *fWorker = nullptr;
    QProgressDialog *fProgress = nullptr;
    QString fPendingPath;
    QString fEdlPath;
    /// The rate the check and the cue sheet read the EDL at, as a number for QLocale::c(): the production
    /// document's once it has one, else "" for the EDL's own rate (29.97 DF where it says DROP FRAME). The
    /// "Film" box is the cue table's rate only.
    QString fSheetRate;
    QString fTablePath;
    QString fOpenDialogFolder;
    bool fShownOnce = false;
    WarrantyWindow *fWarrantyWindow = nullptr;
    HelpWindow *fHelpWindow = nullptr;
    AboutBox *fAboutBox = nullptr;
    UpdateContactDialog *fUpdateDialog = nullptr;
    /// The user chose to wait for a message on its way: the window closes once it has arrived.
    bool fCloseWhenSent = false;
    QString fProbeUrl;
    tarvello::NewsTicker fTicker;
    tarvello::NewsFeed *fNewsFeed = nullptr;
    quint64 fCheckRequest = 0; ///< number of the latest refreshCheckReport call
    /// checkSettings() of the latest check started on the worker thread and still wanted; empty when
    /// none is (no EDL, or a large one not asked for).
    QStringList fCheckRequestSettings;
    QThreadPool *fCheckPool = nullptr; ///< runs the findings check, one at a time
    QPointer<QObject> fCheckWatcher;   ///< watches the latest findings check
    std::shared_ptr<const tarvello::CheckReport> fCheckReport;
    QStringList fCheckReportSettings; ///< checkSettings() of fCheckReport
    /// What the report or cue sheet does when the check it waits for arrives; empty when none waits.
    std::function<void(std::shared_ptr<const tarvello::CheckReport>)> fAfterCheck;
    QProgressDialog *fCheckProgress = nullptr; ///< shown while fAfterCheck waits
    CheckRunner fCheckRunner;
    CheckReportWindow *fCheckReportWindow = nullptr;
    CueSheetWindow *fCueSheetWindow = nullptr;
    QThreadPool *fTimelinePool = nullptr; ///< reads timelines, one at a time
    QPointer<QObject> fTimelineWatcher;   ///< watches the timeline being read
    quint64 fTimelineRequest = 0;         ///< number of the latest openTimelineFile call
    QString fTimelineDialogFolder;
};
