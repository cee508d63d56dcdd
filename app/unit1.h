#pragma once

#include "app/imagelist.h"
#include "online/newsticker.h"

#include <QLocale>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class Prompts;
class TForm4;
class TTForm2;
class TAboutBox;
class TForm3;
class TStatusBar;
class TInetCheckThread;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace tarvello {
class CueTable;
class NewsFeed;
class SpreadsheetServer;
}

/// The main window "Tarvello v.3.4": a fixed-size work panel with the open and compute commands, the
/// listing and the cue table, the export buttons, the menu "Menü" and the status bar.
class TForm1 : public QMainWindow
{
    Q_OBJECT

  public:
    /// Hands a web address to the desktop (the default browser); returns false when that failed.
    using UrlOpener = std::function<bool(const QUrl &)>;

    /// The real window: addresses open through QDesktopServices, numbers are read by QLocale::system().
    explicit TForm1(Prompts &prompts, QWidget *parent = nullptr);
    /// For tests: the URL opener and the locale that reads the frame rate are given.
    TForm1(Prompts &prompts, UrlOpener openUrl, const QLocale &locale, QWidget *parent = nullptr);
    ~TForm1() override;

    /// The secondary windows that the menu shows; created after this window, in start-up order.
    void setSecondaryWindows(TForm4 *form4, TTForm2 *form2, TAboutBox *aboutBox, TForm3 *form3);

    /// "Öffnen EDL": the open dialog, then reading, clean-up and listing.
    void Button1Click();
    /// Opens path as "Öffnen EDL" does after its dialog (command line, drop); errors go to the error box.
    void OpenEdlFile(const QString &path);
    /// "Rechnen TC": computes the cue table from the listing at the chosen frame rate and mode.
    void Button5Click();
    void Button3Click();
    void Button9Click();
    void Button4Click();
    /// Keeps the mode texts of Label5 and CheckBox1 in step with the check state.
    void CheckBox1MouseDown();
    /// Enables Button5 once the listing has content.
    void JvRichEdit2Change();
    /// Enables the three export commands (a row was added or selected).
    void ListView1Change();
    void Image4Click();
    void FormShow();
    /// Starts a connectivity probe; its outcome goes to thrOnResult.
    void FormActivate();
    /// Probe outcome: the news text is fetched (reachable) or the default text is used; Timer1 runs.
    void thrOnResult(TInetCheckThread *Sender, bool &aResult);
    /// Clock panels and one step of the news ticker.
    void Timer1Timer();

    /// The news ticker's text (TickerText) and position (TickerX).
    tarvello::NewsTicker &ticker() { return fTicker; }
    /// Index of the status-bar panel that hosts the ticker.
    static constexpr int TickerPanel = 2;

    void K1Click();
    void Garantie1Click();
    void K2Click();
    void U1Click();
    void About1Click();
    void B1Click();

    /// The clean-up of the held lines: joins, runs CleanEdlText, splits again.
    void stern();

    /// The cue table that the export commands read.
    const tarvello::CueTable &cueTable() const { return *fCueTable; }
    tarvello::CueTable &cueTable() { return *fCueTable; }
    /// Full path of the EDL last opened successfully; empty before the first one.
    QString OpenDialog1FileName() const { return fOpenDialog1FileName; }
    /// The EventListing as shown in JvRichEdit2, one entry per line.
    const QStringList &eventListing() const { return fEventListing; }

    TImageList ImageList1;

    QWidget *Panel1 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPlainTextEdit *JvRichEdit2 = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *Button5 = nullptr;
    QTreeView *ListView1 = nullptr;
    QPushButton *Button9 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    TStatusBar *StatusBar1 = nullptr;
    QTimer *Timer1 = nullptr;

    QMenu *MainMenu1 = nullptr;
    QAction *K1 = nullptr;
    QAction *Garantie1 = nullptr;
    QAction *K2 = nullptr;
    QAction *U1 = nullptr;
    QAction *About1 = nullptr;
    QAction *N1 = nullptr;
    QAction *B1 = nullptr;

    /// The held lines of the EDL, the EdlText once cleaned, each line followed by CR LF. The original's
    /// hidden text box is kept as this one string because every step reads the lines joined.
    QString JvRichEdit1;

  protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void createMenu();
    void createPanel();
    void createStatusBar();
    void createTabOrder();
    void ListEvents();
    /// Reads the EDL at path into the held lines and lists it; says so first when the file is large.
    void ReadAndListEdl(const QString &path);

    Prompts &fPrompts;
    UrlOpener fOpenUrl;
    QLocale fLocale;
    tarvello::CueTable *fCueTable = nullptr;
    std::unique_ptr<tarvello::SpreadsheetServer> fSpreadsheetServer;
    QStringList fEventListing;
    QString fOpenDialog1FileName;
    QString fOpenDialogFolder;
    bool fShownOnce = false;
    TForm4 *fForm4 = nullptr;
    TTForm2 *fForm2 = nullptr;
    TAboutBox *fAboutBox = nullptr;
    TForm3 *fForm3 = nullptr;
    QString fProbeUrl;
    tarvello::NewsTicker fTicker;
    tarvello::NewsFeed *fNewsFeed = nullptr;
};
