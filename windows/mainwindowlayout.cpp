#include "edl/cuetable.h"
#include "export/xlsxspreadsheet.h"
#include "online/endpoints.h"
#include "widgets/desktopopen.h"
#include "widgets/fonts.h"
#include "widgets/maker.h"
#include "widgets/prompts.h"
#include "widgets/showntext.h"
#include "widgets/statusbar.h"
#include "widgets/textlinesview.h"
#include "windows/mainwindow.h"
#include "windows/newsfeed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QTreeView>

#include <algorithm>
#include <cmath>

// How the main window is built: the menu, the work panel with its controls at their pixel positions, the
// status bar and the tab order. The commands behind the controls are in mainwindow.cpp.

namespace {

constexpr int kPanelWidth = 863;
constexpr int kPanelHeight = 622;

/// The width at which the editable box shows a rate of `widest`'s width whole: its laid-out width, or
/// more by what the text lacks in the edit field that the style leaves between frame and arrow, in the
/// box's own font. The field's line edit keeps 2 pixels either side of its text and 1 for the cursor.
int WidthShowingWhole(const QComboBox *box, const QString &widest)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.frame = true;
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const int needed = int(std::ceil(QFontMetricsF(box->font()).horizontalAdvance(widest))) + 2 * 2 + 1;
    return box->width() + std::max(0, needed - field.width());
}

// The dialog font: the bundled narrow sans, whose widths keep the captions within their controls.
QFont dialogFont(int pixelSize, bool bold = false)
{
    return tarvello::SansFont(pixelSize, bold);
}

/// Draws the thin grid lines of a report-style list between the cells.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    // The style's row is only as high as the font, so the grid line would cover the lowest pixels of the
    // text (underscores, commas, descenders): two pixels above and below keep the whole font clear.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
        return size;
    }

protected:
    // Eliding measures the whole text; a cell is never wider than the screen, so a cut-off text looks the
    // same and keeps a huge clip name from freezing every paint.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.size() > kMaxShownLineLength) {
            option->text.truncate(kMaxShownLineLength);
            option->text += QChar(0x2026);
        }
    }
};

} // namespace

MainWindow::MainWindow(Prompts &prompts, QWidget *parent)
    : MainWindow(prompts, &QDesktopServices::openUrl, QLocale::system(), parent)
{
    // A workbook goes to the desktop's opener, which is watched: the helper starting is not yet the
    // workbook open, and when no program takes it the user must learn where it was saved.
    fOpenWorkbook = [this](const QString &path) {
        // What the opener said (a line per browser and program it tried) would bury the message.
        OpenFileWithDesktop(path, this, [this, path](const QString &) { workbookNotOpened(path); });
        return true;
    };
}

MainWindow::MainWindow(Prompts &prompts, UrlOpener openUrl, const QLocale &locale, QWidget *parent)
    : QMainWindow(parent), fPrompts(prompts), fOpenUrl(std::move(openUrl)), fLocale(locale),
      fTicker(dialogFont(11)) // the dialog font at 8 points (11 pixels at 96 dpi)
{
    // A single fixed border with system menu and minimise button, but nothing that maximises.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Tarvello v.3.4"));
    setWindowIcon(IconList::windowIcon());
    setFont(dialogFont(11));
    setAcceptDrops(true);
    // Workbooks of "Nach Excel exportieren" are saved to a private folder and opened by the desktop.
    fSpreadsheetServer = std::make_unique<tarvello::XlsxSpreadsheetServer>(
        [this](const QString &path) { return fOpenWorkbook(path); });
    fOpenWorkbook = [this](const QString &path) { return fOpenUrl && fOpenUrl(QUrl::fromLocalFile(path)); };

    createMenu();
    createPanel();
    createStatusBar();
    createTabOrder();

    tickTimer = new QTimer(this);
    tickTimer->setInterval(25);
    connect(tickTimer, &QTimer::timeout, this, &MainWindow::tick);

    const tarvello::Endpoints endpoints = tarvello::Endpoints::fromEnvironment();
    fProbeUrl = endpoints.probeUrl;
    fNewsFeed = new tarvello::NewsFeed(fTicker, endpoints.newsUrl, this);

    // The client area is the 863 x 622 work panel and the 20-pixel status bar below the menu bar.
    setFixedSize(kPanelWidth, menuBar()->sizeHint().height() + kPanelHeight + StatusBar::kHeight);
    openButton->setFocus();
}

MainWindow::~MainWindow()
{
    // Closing waits for a findings check that is running, not for those still queued.
    if (fCheckPool)
        fCheckPool->clear();
}

void MainWindow::createMenu()
{
    mainMenu = menuBar()->addMenu(QStringLiteral("Men\u00FC"));
    auto add = [this](const QString &caption, int icon, void (MainWindow::*handler)()) {
        QAction *action = mainMenu->addAction(icons.icon(icon), caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    helpAction = add(QStringLiteral("     Hilfe"), 1, &MainWindow::showHelp);
    warrantyAction = add(QStringLiteral("     Garantie"), 6, &MainWindow::showWarranty);
    contactAction = add(QStringLiteral("     Kontakten"), 2, &MainWindow::showContact);
    updateAction = add(QStringLiteral("     Software Update"), 9, &MainWindow::showUpdate);
    aboutAction = add(QStringLiteral("     \u00DCber Tarvello"), 0, &MainWindow::showAbout);
    checkReportAction = add(QStringLiteral("     Pr\u00FCfbericht"), 12, &MainWindow::showCheckReport);
    cueSheetAction = add(QStringLiteral("     Musikfolge"), 7, &MainWindow::showCueSheet);
    openTimelineAction =
        add(QStringLiteral("     Zeitleiste \u00F6ffnen \u2026"), 3, &MainWindow::openTimeline);
    menuSeparator = mainMenu->addSeparator();
    quitAction = add(QStringLiteral("     Beenden"), 11, &MainWindow::quitProgram);
}

void MainWindow::createPanel()
{
    workPanel = new QWidget(this);
    workPanel->setObjectName(QStringLiteral("workPanel"));
    workPanel->setFixedSize(kPanelWidth, kPanelHeight);
    setCentralWidget(workPanel);

    auto label = [this](const QString &text, int left, int top, int pixelSize) {
        auto *l = new QLabel(text, workPanel);
        l->setFont(dialogFont(pixelSize));
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    auto button = [this](const QString &text, int icon, const QRect &geometry,
                         void (MainWindow::*handler)()) {
        auto *b = new QPushButton(icons.icon(icon), text, workPanel);
        b->setFont(dialogFont(13, true));
        b->setIconSize(IconList::kIconSize);
        b->setGeometry(geometry);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    logo = new QLabel(workPanel);
    logo->setGeometry(14, 4, 274, 35);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setToolTip(QString::fromLatin1(tarvello::maker::kWebUrl));
    logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        // The logo is scaled proportionally into the picture's box, sharp on high-density screens.
        QSvgRenderer renderer(QStringLiteral(":/pictures/logo.svg"));
        const qreal dpr = devicePixelRatioF();
        QSizeF size = renderer.defaultSize();
        size.scale(logo->size(), Qt::KeepAspectRatio);
        QPixmap pixmap((size * dpr).toSize());
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(dpr);
        logo->setPixmap(pixmap);
    }
    logo->installEventFilter(this);

    listingCountLabel = label(countText(0), 348, 13, 13);
    openLabel = label(QStringLiteral("Eingang EDL Datei"), 472, 10, 16);
    openButton = button(QStringLiteral("\u00D6ffnen EDL"), 3, QRect(679, 4, 117, 30), &MainWindow::openEdl);

    // Read-only, selectable by mouse and keyboard, no wrapping, Tab moves on: a view that reads the lines
    // from the listing, so a listing of 800,000 lines costs no text document.
    listingBox = new TextLinesView(workPanel);
    listingBox->setGeometry(6, 40, 850, 250);
    listingBox->setFont(dialogFont(11));
    listingBox->setFocusPolicy(Qt::StrongFocus);
    connect(listingBox, &TextLinesView::contentChanged, this, &MainWindow::listingChanged);

    filmLabel = label(QStringLiteral("Film:"), 8, 298, 16);
    frameRateBox = new QComboBox(workPanel);
    frameRateBox->setGeometry(47, 298, 44, 21);
    frameRateBox->setFont(dialogFont(11));
    frameRateBox->setEditable(true);
    frameRateBox->setInsertPolicy(QComboBox::NoInsert);
    frameRateBox->addItems({QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("30"),
                            QStringLiteral("50"), QStringLiteral("60")});
    frameRateBox->setCurrentIndex(1);
    // A typed rate of five characters ("29,97") shows whole: the box is widened by what it lacks, and
    // "fps" moves with its right edge. "Ohne frames" and the check box give way only as far as "fps"
    // needs to stay kModeGap pixels from them; the check box keeps its right edge (its caption has room).
    frameRateBox->resize(WidthShowingWhole(frameRateBox, QStringLiteral("29,97")), frameRateBox->height());
    fpsLabel = label(QStringLiteral("fps"), 98 + frameRateBox->width() - 44, 298, 16);
    constexpr int kModeGap = 8;
    const int giveWay = std::max(0, fpsLabel->geometry().right() + 1 + kModeGap - 135);
    frameModeLabel = label(QStringLiteral("Ohne frames"), 135 + giveWay, 298, 16);
    // Wide enough for the longer text of the other mode.
    frameModeLabel->resize(
        QFontMetrics(frameModeLabel->font()).horizontalAdvance(QStringLiteral("Ohne frames")) + 4,
        frameModeLabel->height());

    frameModeCheck = new QCheckBox(QStringLiteral("00:00"), workPanel);
    frameModeCheck->setGeometry(240 + giveWay, 298, 105 - giveWay, 20);
    frameModeCheck->setFont(dialogFont(13));
    frameModeCheck->setChecked(true);
    connect(frameModeCheck, &QCheckBox::stateChanged, this, &MainWindow::toggleFrameMode);

    cueCountLabel = label(countText(0), 348, 299, 13);
    computeLabel = label(QStringLiteral("Rechnen TC Code"), 472, 296, 16);
    computeButton =
        button(QStringLiteral("Rechnen TC"), 4, QRect(679, 291, 117, 30), &MainWindow::computeCueTable);
    computeButton->setEnabled(false);

    fCueTable = new tarvello::CueTable(this);
    cueView = new QTreeView(workPanel);
    cueView->setGeometry(6, 327, 850, 250);
    cueView->setFont(dialogFont(11));
    cueView->setModel(fCueTable);
    cueView->setRootIsDecorated(false);
    cueView->setItemsExpandable(false);
    cueView->setUniformRowHeights(true);
    cueView->setAllColumnsShowFocus(true);
    cueView->setSelectionBehavior(QAbstractItemView::SelectRows);
    cueView->setSelectionMode(QAbstractItemView::SingleSelection);
    cueView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cueView->setItemDelegate(new GridDelegate(cueView));
    cueView->setTextElideMode(Qt::ElideRight);
    QHeaderView *header = cueView->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setFont(dialogFont(11));
    const int widths[] = {80, 80, 80, 600};
    for (int column = 0; column < 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, widths[column]);
    }
    connect(cueView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!selected.isEmpty())
                    cueRowChosen();
            });

    htmlButton =
        button(QStringLiteral("Speichern als HTML"), 13, QRect(14, 583, 166, 30), &MainWindow::saveAsHtml);
    exportLabel = label(QStringLiteral("Ausgang ZOVE VB"), 211, 586, 16);
    textButton =
        button(QStringLiteral("Speichern als Text"), 5, QRect(404, 583, 160, 30), &MainWindow::saveAsText);
    spreadsheetButton = button(QStringLiteral("Nach Excel exportieren"), 7, QRect(602, 583, 194, 30),
                               &MainWindow::exportToSpreadsheet);
    for (QPushButton *b : {htmlButton, textButton, spreadsheetButton})
        b->setEnabled(false);

    for (QLabel *l : {listingCountLabel, openLabel, filmLabel, fpsLabel, frameModeLabel, cueCountLabel,
                      computeLabel, exportLabel})
        l->setFocusPolicy(Qt::NoFocus);
    createCheckIndicator();
}

void MainWindow::createCheckIndicator()
{
    // Right of "Öffnen EDL", where the top row has free space; two lines fit, so a long text wraps.
    checkIndicator = new QLabel(workPanel);
    checkIndicator->setGeometry(800, 4, 56, 30);
    checkIndicator->setFont(dialogFont(11));
    checkIndicator->setWordWrap(true);
    checkIndicator->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    checkIndicator->setTextFormat(Qt::RichText);
    checkIndicator->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    checkIndicator->setFocusPolicy(Qt::NoFocus);
    checkIndicator->setToolTip(QStringLiteral("Pr\u00FCfbericht \u00F6ffnen"));
    checkIndicator->hide();
    connect(checkIndicator, &QLabel::linkActivated, this, &MainWindow::showCheckReport);
}

void MainWindow::createStatusBar()
{
    panelBar = new StatusBar(this);
    setStatusBar(panelBar);
}

void MainWindow::createTabOrder()
{
    const QList<QWidget *> order{openButton, listingBox, computeButton, frameRateBox,     frameModeCheck,
                                 cueView,    htmlButton, textButton,    spreadsheetButton};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}
