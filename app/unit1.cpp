/*
 * The main window builds a fixed 863 x 622 work panel, the menu and the status bar, then leads
 * each EDL through one path. The path starts at the dialog, a drop or OpenEdlFile. ReadAndListEdl
 * loads the text into JvRichEdit1, and ListEvents cleans it and rebuilds fEventListing, shown in
 * JvRichEdit2. The text change turns Button5 on, Button5Click fills fCueTable (the model of
 * ListView1), and an added or selected row turns on the three exports, which read fCueTable and
 * fOpenDialog1FileName. Commands run inside RunCommand with fPrompts, so a thrown tarvello::Error
 * ends the command there. Timer1 repaints the clock and ticker every 25 ms, and each activation
 * starts a connectivity probe whose answer feeds the news feed.
 */
#include "app/unit1.h"

#include "app/exportcommands.h"
#include "app/maker.h"
#include "app/prompts.h"
#include "app/statusbar.h"
#include "conversion/cleanup.h"
#include "conversion/cuetable.h"
#include "conversion/edlfile.h"
#include "conversion/errors.h"
#include "conversion/eventlisting.h"
#include "export/xlsxspreadsheet.h"
#include "info/about.h"
#include "info/info.h"
#include "info/unit4.h"
#include "online/checkunit.h"
#include "online/endpoints.h"
#include "online/newsfeed.h"
#include "online/unit3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QTreeView>

namespace {

// Logical pixels of the work panel; the window's fixed height adds the menu bar's hint and the
// status bar to kPanelHeight.
constexpr int kPanelWidth = 863;
constexpr int kPanelHeight = 622;

// Qt tries the listed families in order, so the first one installed is used and the pixel-exact
// layout holds where Tahoma is missing.
QFont tahoma(int pixelSize, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                   QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Sans Serif")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// EDLs above this size take seconds to open and compute; the user is told before the window is busy.
constexpr qint64 kLargeEdlBytes = 64 * 1024 * 1024;

// Shows the busy cursor while a long command runs on the main thread.
struct WaitCursor
{
    // Override cursors form a stack: each object pushes one and its destructor pops exactly that
    // one, also when the command throws.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// countText(12) gives "Anzahl Titel: 12"; used for both the listing count and the cue-row count.
QString countText(qsizetype count)
{
    return QStringLiteral("Anzahl Titel: %1").arg(count);
}

// Longest listing line the listing box shows in full. The text layout of a single line grows far worse
// than linearly: a clip name of 50 MB froze the window for half a minute. Longer lines are shown cut off
// with an ellipsis; the listing itself, and so the cue table, keeps them whole.
constexpr qsizetype kMaxShownLineLength = 4096;

// Joins with '\n' and leaves no trailing newline; a 5000-character line is shown as its first 4096
// characters plus the ellipsis character.
QString shownListing(const QStringList &lines)
{
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u'\n';
        const QString &line = lines[i];
        if (line.size() <= kMaxShownLineLength) {
            text += line;
        } else {
            text += QStringView(line).first(kMaxShownLineLength);
            text += QChar(0x2026);
        }
    }
    return text;
}

/// Draws the thin grid lines of a report-style list between the cells.
class GridDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base paint comes first so the lines lie on top of the cell background; save and restore
    // keep the pen from leaking into the next cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

  protected:
    // Eliding measures the whole text; a cell is never wider than the screen, so a cut-off text looks the
    // same and keeps a huge clip name from freezing every paint.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // A 5000-character clip name reaches the style as 4096 characters and an ellipsis, which
        // the view then elides to the column width.
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.size() > kMaxShownLineLength) {
            option->text.truncate(kMaxShownLineLength);
            option->text += QChar(0x2026);
        }
    }
};

// Only local files qualify, and the suffix is compared without case, so "CUT.EDL" is accepted
// while an http address ending in ".edl" is not.
bool isEdlUrl(const QUrl &url)
{
    return url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".edl"), Qt::CaseInsensitive);
}

} // namespace

// Delegates to the full constructor with the desktop opener and the system locale.
TForm1::TForm1(Prompts &prompts, QWidget *parent)
    : TForm1(prompts, &QDesktopServices::openUrl, QLocale::system(), parent)
{
}

TForm1::TForm1(Prompts &prompts, UrlOpener openUrl, const QLocale &locale, QWidget *parent)
    : QMainWindow(parent), fPrompts(prompts), fOpenUrl(std::move(openUrl)), fLocale(locale),
      fTicker(tahoma(11)) // the dialog font at 8 points (11 pixels at 96 dpi)
{
    // A single fixed border with system menu and minimise button, but nothing that maximises.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Tarvello v.3.4"));
    setWindowIcon(TImageList::windowIcon());
    setFont(tahoma(11));
    // Without this the window never receives dragEnterEvent or dropEvent.
    setAcceptDrops(true);
    // Workbooks of "Nach Excel exportieren" are saved to a private folder and opened like a web address.
    fSpreadsheetServer = std::make_unique<tarvello::XlsxSpreadsheetServer>(
        [this](const QString &path) { return fOpenUrl && fOpenUrl(QUrl::fromLocalFile(path)); });

    // The panel must exist before the tab order links its widgets, and the menu bar before
    // setFixedSize reads its height.
    createMenu();
    createPanel();
    createStatusBar();
    createTabOrder();

    // 25 ms gives 40 ticks a second for the ticker; the timer starts in FormShow and again after a
    // probe answer when not yet running.
    Timer1 = new QTimer(this);
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    // The probe address is kept for FormActivate; the news address goes to the feed, which works
    // on fTicker.
    const tarvello::Endpoints endpoints = tarvello::Endpoints::fromEnvironment();
    fProbeUrl = endpoints.probeUrl;
    fNewsFeed = new tarvello::NewsFeed(fTicker, endpoints.newsUrl, this);

    // The client area is the 863 x 622 work panel and the 20-pixel status bar below the menu bar.
    setFixedSize(kPanelWidth, menuBar()->sizeHint().height() + kPanelHeight + TStatusBar::kHeight);
    // Button1 heads the tab order, so the keyboard starts at "Öffnen EDL".
    Button1->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::createMenu()
{
    // Each action takes its icon by index from ImageList1 and calls its handler on triggered.
    MainMenu1 = menuBar()->addMenu(QStringLiteral("Men\u00FC"));
    auto add = [this](const QString &caption, int icon, void (TForm1::*handler)()) {
        QAction *action = MainMenu1->addAction(ImageList1.icon(icon), caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    K1 = add(QStringLiteral("     Hilfe"), 1, &TForm1::K1Click);
    Garantie1 = add(QStringLiteral("     Garantie"), 6, &TForm1::Garantie1Click);
    K2 = add(QStringLiteral("     Kontakten"), 2, &TForm1::K2Click);
    U1 = add(QStringLiteral("     Software Update"), 9, &TForm1::U1Click);
    About1 = add(QStringLiteral("     \u00DCber Tarvello"), 0, &TForm1::About1Click);
    // The separator sets "Beenden" apart from the other entries.
    N1 = MainMenu1->addSeparator();
    B1 = add(QStringLiteral("     Beenden"), 11, &TForm1::B1Click);
}

void TForm1::createPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedSize(kPanelWidth, kPanelHeight);
    setCentralWidget(Panel1);

    // adjustSize after setting the font makes each label exactly as large as its text in that
    // font.
    auto label = [this](const QString &text, int left, int top, int pixelSize) {
        auto *l = new QLabel(text, Panel1);
        l->setFont(tahoma(pixelSize));
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    auto button = [this](const QString &text, int icon, const QRect &geometry, void (TForm1::*handler)()) {
        auto *b = new QPushButton(ImageList1.icon(icon), text, Panel1);
        b->setFont(tahoma(13, true));
        b->setIconSize(TImageList::kIconSize);
        b->setGeometry(geometry);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    // The logo acts as a link: the pointing cursor and tooltip show the address, and eventFilter
    // turns a click into Image4Click.
    Image4 = new QLabel(Panel1);
    Image4->setGeometry(14, 4, 274, 35);
    Image4->setCursor(Qt::PointingHandCursor);
    Image4->setToolTip(QString::fromLatin1(tarvello::maker::kWebUrl));
    Image4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        // The logo is scaled proportionally into the picture's box, sharp on high-density screens.
        QSvgRenderer logo(QStringLiteral(":/pictures/logo.svg"));
        // With a 200 x 50 logo, scaling into 274 x 35 gives 140 x 35; at a ratio of 2 the pixmap
        // is 280 x 70 and setDevicePixelRatio makes it draw at 140 x 35.
        const qreal dpr = devicePixelRatioF();
        QSizeF size = logo.defaultSize();
        size.scale(Image4->size(), Qt::KeepAspectRatio);
        QPixmap pixmap((size * dpr).toSize());
        // A new QPixmap holds undefined pixels, so it is cleared before the logo is drawn.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        logo.render(&painter);
        // The painter must end before the pixmap is handed on.
        painter.end();
        pixmap.setDevicePixelRatio(dpr);
        Image4->setPixmap(pixmap);
    }
    Image4->installEventFilter(this);

    // Updated by ListEvents with the number of listing lines.
    Label10 = label(countText(0), 348, 13, 13);
    Label1 = label(QStringLiteral("Eingang EDL Datei"), 472, 10, 16);
    Button1 = button(QStringLiteral("\u00D6ffnen EDL"), 3, QRect(679, 4, 117, 30), &TForm1::Button1Click);

    // Read-only listing of the events; NoWrap keeps one event per visual line, and Tab moves focus
    // instead of acting in the box.
    JvRichEdit2 = new QPlainTextEdit(Panel1);
    JvRichEdit2->setGeometry(6, 40, 850, 250);
    JvRichEdit2->setFont(tahoma(11));
    JvRichEdit2->setReadOnly(true);
    JvRichEdit2->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    JvRichEdit2->setFocusPolicy(Qt::StrongFocus);
    JvRichEdit2->setLineWrapMode(QPlainTextEdit::NoWrap);
    JvRichEdit2->setTabChangesFocus(true);
    // setPlainText in ListEvents also emits textChanged, which is how a new listing turns Button5
    // on.
    connect(JvRichEdit2, &QPlainTextEdit::textChanged, this, &TForm1::JvRichEdit2Change);

    Label6 = label(QStringLiteral("Film:"), 8, 298, 16);
    // Editable so any rate can be typed; NoInsert keeps typed values out of the list, and index 1
    // starts at "25".
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setGeometry(47, 298, 44, 21);
    ComboBox1->setFont(tahoma(11));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("30"),
                         QStringLiteral("50"), QStringLiteral("60")});
    ComboBox1->setCurrentIndex(1);
    Label4 = label(QStringLiteral("fps"), 98, 298, 16);
    Label5 = label(QStringLiteral("Ohne frames"), 135, 298, 16);
    // Wide enough for the longer text of the other mode.
    Label5->resize(QFontMetrics(Label5->font()).horizontalAdvance(QStringLiteral("Ohne frames")) + 4,
                   Label5->height());

    // Checked means the mode without frames; CheckBox1MouseDown updates both texts on every state
    // change.
    CheckBox1 = new QCheckBox(QStringLiteral("00:00"), Panel1);
    CheckBox1->setGeometry(240, 298, 105, 20);
    CheckBox1->setFont(tahoma(13));
    CheckBox1->setChecked(true);
    connect(CheckBox1, &QCheckBox::stateChanged, this, &TForm1::CheckBox1MouseDown);

    // Holds the cue-row count after a successful compute.
    Label11 = label(countText(0), 348, 299, 13);
    Label3 = label(QStringLiteral("Rechnen TC Code"), 472, 296, 16);
    Button5 = button(QStringLiteral("Rechnen TC"), 4, QRect(679, 291, 117, 30), &TForm1::Button5Click);
    // Stays off until the listing box gets text.
    Button5->setEnabled(false);

    // Owned by this window as a QObject child; Button5Click replaces its rows and the exports read
    // it.
    fCueTable = new tarvello::CueTable(this);
    ListView1 = new QTreeView(Panel1);
    ListView1->setGeometry(6, 327, 850, 250);
    ListView1->setFont(tahoma(11));
    ListView1->setModel(fCueTable);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setItemDelegate(new GridDelegate(ListView1));
    ListView1->setTextElideMode(Qt::ElideRight);
    QHeaderView *header = ListView1->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setFont(tahoma(11));
    // Three 80-pixel timecode columns and a 600-pixel text column, 840 pixels in all, fit the
    // 850-pixel view without stretching.
    const int widths[] = {80, 80, 80, 600};
    for (int column = 0; column < 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, widths[column]);
    }
    // Both signals enable the exports, but an emptied selection or an invalid current row never
    // disables them.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!selected.isEmpty())
                    ListView1Change();
            });
    connect(ListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    ListView1Change();
            });

    Button9 =
        button(QStringLiteral("Speichern als HTML"), 13, QRect(14, 583, 166, 30), &TForm1::Button9Click);
    Label2 = label(QStringLiteral("Ausgang ZOVE VB"), 211, 586, 16);
    Button3 =
        button(QStringLiteral("Speichern als Text"), 5, QRect(404, 583, 160, 30), &TForm1::Button3Click);
    Button4 =
        button(QStringLiteral("Nach Excel exportieren"), 7, QRect(602, 583, 194, 30), &TForm1::Button4Click);
    // The exports stay off until a row is added or selected.
    for (QPushButton *b : {Button9, Button3, Button4})
        b->setEnabled(false);

    // Labels take no focus, so Tab passes only through the controls listed in createTabOrder.
    for (QLabel *l : {Label10, Label1, Label6, Label4, Label5, Label11, Label3, Label2})
        l->setFocusPolicy(Qt::NoFocus);
}

void TForm1::createStatusBar()
{
    StatusBar1 = new TStatusBar(this);
    setStatusBar(StatusBar1);
}

void TForm1::createTabOrder()
{
    // Each neighbouring pair is linked, so nine widgets need eight setTabOrder calls.
    const QList<QWidget *> order{Button1,   JvRichEdit2, Button5, ComboBox1, CheckBox1,
                                 ListView1, Button9,     Button3, Button4};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::setSecondaryWindows(TForm4 *form4, TTForm2 *form2, TAboutBox *aboutBox, TForm3 *form3)
{
    // Any of these may be null; each menu handler checks before showing its window.
    fForm4 = form4;
    fForm2 = form2;
    fAboutBox = aboutBox;
    fForm3 = form3;
    // The news comes through the dialog's HTTP client, so its progress also moves the dialog's bar.
    fNewsFeed->setHttpClient(form3 ? form3->IdHTTP1 : nullptr);
}

void TForm1::Button1Click()
{
    RunCommand(fPrompts, this, [this] {
        // The dialog starts at the last file opened, else at the folder of the last pick.
        const QString initial = fOpenDialog1FileName.isEmpty() ? fOpenDialogFolder : fOpenDialog1FileName;
        const QString path = fPrompts.openFileName(this, initial, QStringLiteral("EDL (*.edl)"));
        // ListEvents also disables the exports, so cancelling turns them off until a row is added
        // or selected again.
        if (path.isEmpty()) {
            // A cancelled dialog cleans and lists the lines already held once more.
            ListEvents();
            return;
        }
        // The folder is stored before reading; the file name only after ReadAndListEdl has read
        // the file.
        fOpenDialogFolder = QFileInfo(path).absolutePath();
        ReadAndListEdl(path);
    });
}

void TForm1::OpenEdlFile(const QString &path)
{
    RunCommand(fPrompts, this, [this, path] {
        // A relative command-line path resolves against the working directory, so the stored name
        // and folder are always full.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        fOpenDialogFolder = QFileInfo(absolute).absolutePath();
        ReadAndListEdl(absolute);
    });
}

void TForm1::ReadAndListEdl(const QString &path)
{
    // The limit is 67,108,864 bytes; a file one byte larger reports "64 MB", since the division
    // drops the remainder.
    const qint64 size = QFileInfo(path).size();
    if (size > kLargeEdlBytes)
        fPrompts.message(this, QStringLiteral("Die EDL-Datei ist sehr gro\u00DF (%1 MB). Das \u00D6ffnen und "
                                              "Rechnen kann einige Sekunden dauern.")
                                   .arg(size / (1024 * 1024)));
    // The busy cursor is set only after the message, so the message box is not shown under it.
    WaitCursor busy;
    // The new text replaces the held lines whole; the file name is stored after it, so the exports
    // name the file just read.
    JvRichEdit1 = tarvello::ReadEdlText(path);
    fOpenDialog1FileName = path;
    ListEvents();
}

void TForm1::stern()
{
    // Deletions never leave a lone CR or LF behind (" \r\n*" goes as a whole), so the cleaned text is
    // still the held lines joined with CR LF: splitting it again would give the same lines.
    tarvello::CleanEdlText(JvRichEdit1);
}

// The held text is cleaned in place, then the listing is rebuilt from it; the cue table is left as
// it was.
void TForm1::ListEvents()
{
    stern();
    const tarvello::EventListingResult listing = tarvello::BuildEventListingFromText(JvRichEdit1);
    fEventListing = listing.lines;
    JvRichEdit2->setPlainText(shownListing(fEventListing));
    if (listing.failed)
        fPrompts.message(this, QStringLiteral("Error: Falsche Format"));
    // Counts the lines of fEventListing, not of the shortened text in the box.
    Label10->setText(countText(fEventListing.size()));
    Label10->adjustSize();
    for (QPushButton *b : {Button3, Button4, Button9})
        b->setEnabled(false);
}

void TForm1::JvRichEdit2Change()
{
    // Nothing in this window disables Button5 again, so a later empty listing leaves it as it was.
    if (!JvRichEdit2->document()->isEmpty())
        Button5->setEnabled(true);
}

void TForm1::Button5Click()
{
    RunCommand(fPrompts, this, [this] {
        WaitCursor busy;
        // The frame-rate text is read through fLocale, and the check state selects the mode with
        // or without frames.
        tarvello::CueComputation result = tarvello::ComputeCueTable(fEventListing, ComboBox1->currentText(),
                                                                    CheckBox1->isChecked(), fLocale);
        // Taken before the move, since result.rows is moved from afterwards.
        const bool added = !result.rows.isEmpty();
        // The rows made before a failure stay, the broken-off row with its two timecodes.
        fCueTable->setRows(std::move(result.rows));
        if (added)
            ListView1Change();
        // The throw comes after setRows so the rows made so far stay shown; it also skips the
        // count update, so Label11 keeps its previous text.
        if (result.failed())
            throw tarvello::Error(result.error);
        Label11->setText(countText(fCueTable->rowCount()));
        Label11->adjustSize();
    });
}

void TForm1::Button3Click()
{
    // The save dialog starts from the EDL last opened.
    RunCommand(fPrompts, this, [this] { RunTextExport(fPrompts, this, *fCueTable, fOpenDialog1FileName); });
}

void TForm1::Button9Click()
{
    RunCommand(fPrompts, this, [this] { RunHtmlExport(fPrompts, this, *fCueTable, fOpenDialog1FileName); });
}

void TForm1::Button4Click()
{
    // The spreadsheet server built in the constructor opens the finished workbook through
    // fOpenUrl.
    RunCommand(fPrompts, this, [this] { RunSpreadsheetExport(*fCueTable, *fSpreadsheetServer); });
}

void TForm1::CheckBox1MouseDown()
{
    // Checked: "Ohne frames" and "00:00"; unchecked: "Mit frames" and "00:00:00:00".
    const bool withoutFrames = CheckBox1->isChecked();
    Label5->setText(withoutFrames ? QStringLiteral("Ohne frames") : QStringLiteral("Mit frames"));
    CheckBox1->setText(withoutFrames ? QStringLiteral("00:00") : QStringLiteral("00:00:00:00"));
}

void TForm1::ListView1Change()
{
    for (QPushButton *b : {Button3, Button4, Button9})
        b->setEnabled(true);
}

void TForm1::Image4Click()
{
    // The opener may be empty, as a test can pass; its result is ignored.
    if (fOpenUrl)
        fOpenUrl(QUrl(QString::fromLatin1(tarvello::maker::kWebUrl)));
}

void TForm1::FormShow()
{
    // Runs on every show; start() on a running timer restarts it.
    Timer1->start();
}

void TForm1::FormActivate()
{
    // Each activation starts a fresh probe; its answer arrives later through thrOnResult.
    auto *probe = new TInetCheckThread(fProbeUrl);
    probe->setOnResult(this, [this](TInetCheckThread *sender, bool &result) { thrOnResult(sender, result); });
    probe->start();
}

void TForm1::thrOnResult(TInetCheckThread *, bool &aResult)
{
    // The feed decides from the answer whether to fetch the news or keep the default text.
    fNewsFeed->probeResult(aResult);
    if (!Timer1->isActive())
        Timer1->start();
}

void TForm1::Timer1Timer()
{
    // One clock read feeds both panels, so date and time agree across midnight.
    const QDateTime now = QDateTime::currentDateTime();
    StatusBar1->setPanelText(0, tarvello::ClockDateText(fLocale, now.date()));
    StatusBar1->setPanelText(1, tarvello::ClockTimeText(fLocale, now.time()));
    // The ticker is drawn only when the status bar has a panel at index 2, that is at least three
    // panels.
    if (StatusBar1->panelCount() > TickerPanel) {
        const QPalette pal = StatusBar1->palette();
        // The colours are read from the palette on each tick, so a changed palette shows at once.
        StatusBar1->drawTicker(fTicker.tick(pal.color(QPalette::Window), pal.color(QPalette::WindowText)));
    }
}

void TForm1::K1Click()
{
    if (fForm2)
        fForm2->exec();
}

void TForm1::Garantie1Click()
{
    if (fForm4)
        fForm4->exec();
}

void TForm1::K2Click()
{
    // Page 1 is the contact page, page 0 the update page.
    if (fForm3)
        fForm3->ShowModalOnPage(1);
}

void TForm1::U1Click()
{
    if (fForm3)
        fForm3->ShowModalOnPage(0);
}

void TForm1::About1Click()
{
    if (fAboutBox)
        fAboutBox->exec();
}

void TForm1::B1Click()
{
    // Closes the window as its close button does.
    close();
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Centring happens on the first show only; adding the offset between the screen centre and the
    // frame centre to pos() moves the frame, title bar included.
    if (!fShownOnce) {
        fShownOnce = true;
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - frameGeometry().center() + pos());
    }
    // FormShow follows the base handler on every show, so Timer1 restarts each time.
    FormShow();
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Every activation, not only the first, starts a new connectivity probe.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    // The window has one size only: a maximise or full-screen request from the window manager is undone.
    static constexpr Qt::WindowStates kEnlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    // The state is cleared from a zero timer, after the current state change has been handled.
    if (event->type() == QEvent::WindowStateChange && (windowState() & kEnlarged))
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~kEnlarged); });
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // One EDL among the dragged addresses is enough to accept the drag.
    if (std::any_of(urls.begin(), urls.end(), isEdlUrl))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first EDL in the drop is opened; the other addresses are ignored.
    const auto edl = std::find_if(urls.begin(), urls.end(), isEdlUrl);
    if (edl == urls.end())
        return;
    event->acceptProposedAction();
    // Opened once the drop has finished, so an error box does not hold up the drag source.
    const QString path = edl->toLocalFile();
    QTimer::singleShot(0, this, [this, path] { OpenEdlFile(path); });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image4 && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The release must fall inside the logo, so pressing and dragging off it cancels the
        // click; returning true keeps the event from the label.
        if (mouse->button() == Qt::LeftButton && Image4->rect().contains(mouse->position().toPoint())) {
            Image4Click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
