// The cue-sheet window: lays out its parts over the shared state, builds the sheet anew when they say it
// changed, and keeps the selected cue selected across a rebuild.

#include "windows/cuesheetwindow.h"

#include "cuesheet/workfields.h"
#include "timeline/workkey.h"
#include "windows/cuesheetdocument.h"
#include "windows/cuesheetfiles.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetproduction.h"
#include "windows/cuesheetstate.h"
#include "windows/cuesheettable.h"
#include "windows/cuesheettags.h"
#include "windows/cuesheetworkpanel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Constructs View as View(model, arguments..., parent), so any View used here needs a constructor
// of that shape: ModelTable takes none in between, FrozenColumnsTable two ints.
template <typename View, typename... Arguments>
View *createTable(QAbstractItemModel *model, QWidget *parent, Arguments... arguments)
{
    auto *view = new View(model, arguments..., parent);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // One cell at most is selected; its row is the one showSelectedCue passes to the work panel.
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // High enough for the drop-down box of the usage, not more.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 10);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The last column does not stretch; the cue table gets its stretching column through
    // FrozenColumnsTable's own argument instead.
    view->horizontalHeader()->setStretchLastSection(false);
    return view;
}

/// A table view of one model, as createTable makes them.
class ModelTable : public QTableView
{
public:
    ModelTable(QAbstractItemModel *model, QWidget *parent) : QTableView(parent) { setModel(model); }
};

} // namespace

CueSheetWindow::CueSheetWindow(Prompts &prompts, const QString &cataloguePath, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Musikfolge"));
    resize(1260, 760);
    // The parts are made before the tables because the tables use the models that the state
    // provides. showSelectedCue comes last because it needs both cueView and workPanel.
    createParts(prompts, cataloguePath.isEmpty() ? cataloguePathFromEnvironment() : cataloguePath);
    createTables();
    layOut();
    showSelectedCue();
}

CueSheetWindow::~CueSheetWindow()
{
    // Closing hides the window, which takes the focus from the field being edited and reports its editing
    // as finished. Closed here, that reaches the whole window; left to QWidget's destructor, it would reach
    // a window whose own part is already gone.
    if (isVisible())
        close();
    // Also stops the worker when the window was never shown, so close() above did not run
    // closeEvent.
    tagReader->stopAndWait();
    // The state and its models go first among the window's children: nothing of theirs is asked after.
    disconnect(cueView->selectionModel(), nullptr, this, nullptr);
}

void CueSheetWindow::createParts(Prompts &prompts, const QString &cataloguePath)
{
    // The state comes first; every part below takes it by reference and must not outlive it, which
    // their being children of this window ensures.
    state = new CueSheetState(prompts, cataloguePath, this);
    cueModel = state->cueModel();
    worksModel = state->worksModel();
    // Any change the state reports rebuilds the whole sheet through fillSheet, which also restores
    // the selection.
    connect(state, &CueSheetState::sheetChanged, this, &CueSheetWindow::fillSheet);

    productionPart = new ProductionHeaderPanel(*state, this);
    productionEdit = productionPart->productionEdit;
    headerEdits = productionPart->headerEdits;
    headerToggle = productionPart->headerToggle;
    headerPanel = productionPart->headerPanel;
    documentLabel = productionPart->documentLabel;
    saveProductionButton = productionPart->saveProductionButton;
    reelsLabel = productionPart->reelsLabel;
    musicTracksButton = productionPart->musicTracksButton;
    fpsLabel = productionPart->fpsLabel;
    rateBox = productionPart->rateBox;
    catalogueLabel = productionPart->catalogueLabel;
    connect(productionPart, &ProductionHeaderPanel::rateChosen, this, &CueSheetWindow::rateChosen);

    workPanel = new WorkPanel(*state, this);
    // sidePanel and workPanel are the same widget under two names.
    sidePanel = workPanel;
    partiesEditor = workPanel->partiesEditor;
    hintsLabel = workPanel->hintsLabel;
    hintsList = workPanel->hintsList;
    notMusicButton = workPanel->notMusicButton;
    sameWorkButton = workPanel->sameWorkButton;
    separateButton = workPanel->separateButton;

    tagReader = new CueSheetTagReader(*state, this);
    mediaLabel = tagReader->mediaLabel;
    mediaButton = tagReader->mediaButton;
    readTagsButton = tagReader->readTagsButton;
    tagProgress = tagReader->tagProgress;
    cancelTagsButton = tagReader->cancelTagsButton;
    // Finished tag reading, like an imported catalogue below, leads to the same fillSheet as a
    // state change.
    connect(tagReader, &CueSheetTagReader::readingFinished, this, &CueSheetWindow::fillSheet);

    files = new CueSheetFiles(*state, this);
    importCatalogueButton = files->importCatalogueButton;
    exportCatalogueButton = files->exportCatalogueButton;
    csvButton = files->csvButton;
    xlsxButton = files->xlsxButton;
    pdfButton = files->pdfButton;
    connect(files, &CueSheetFiles::catalogueImported, this, &CueSheetWindow::fillSheet);
}

QString CueSheetWindow::cataloguePathFromEnvironment()
{
    const QString configured = qEnvironmentVariable("TARVELLO_CATALOGUE");
    // An empty variable counts as unset and falls back to the default path.
    return configured.isEmpty() ? tarvello::WorksCatalogue::defaultPath() : configured;
}

void CueSheetWindow::createTables()
{
    // Number and title stay in sight when the table scrolls right; the title takes the width left free.
    auto *cues = createTable<FrozenColumnsTable>(cueModel, this, int(CueSheetModel::Title + 1),
                                                 int(CueSheetModel::Title));
    cueView = cues;
    cueView->setItemDelegateForColumn(CueSheetModel::Usage, new UsageDelegate(cueView));
    // Needs one width per column. More initialisers than ColumnCount do not compile; fewer leave
    // the missing columns at width zero.
    const int widths[CueSheetModel::ColumnCount] = {48, 280, 110, 90, 110, 95, 80, 100, 200, 80, 80, 60};
    for (int column = 0; column < CueSheetModel::ColumnCount; ++column)
        cues->setColumnWidthOf(column, widths[column]);
    cueView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Moving the current cell, by mouse, keys or fillSheet, shows that row's cue in the work
    // panel.
    connect(cueView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showSelectedCue(); });
    connect(cueView, &QTableView::customContextMenuRequested, this, [this](const QPoint &position) {
        const QModelIndex index = cueView->indexAt(position);
        // A right-click outside any row shows no menu. Otherwise the clicked cell is made current
        // first, so the menu acts on that cue.
        if (!index.isValid())
            return;
        cueView->setCurrentIndex(index);
        workPanel->showCueMenu(cueView->viewport()->mapToGlobal(position));
    });

    worksView = createTable<ModelTable>(worksModel, this);
    worksView->setItemDelegateForColumn(WorkTotalsModel::DefaultUsage, new UsageDelegate(worksView));
    // One width for each of the works table's columns, on the same rule as the cue widths above.
    const int workWidths[WorkTotalsModel::ColumnCount] = {230, 50, 100, 200};
    for (int column = 0; column < WorkTotalsModel::ColumnCount; ++column)
        worksView->horizontalHeader()->resizeSection(column, workWidths[column]);

    notMusicList = new QListWidget(this);
    isMusicButton = new QPushButton(QStringLiteral("Ist Musik"), this);
    // currentRowChanged reports -1 when the list is cleared or loses its current row, which
    // disables the button again.
    connect(notMusicList, &QListWidget::currentRowChanged, this,
            [this](int row) { isMusicButton->setEnabled(row >= 0); });
    connect(isMusicButton, &QPushButton::clicked, this, [this] {
        // Does nothing when no item is current.
        if (const QListWidgetItem *item = notMusicList->currentItem())
            setClipIsMusic(item->text(), true);
    });
}

void CueSheetWindow::layOut()
{
    auto *notMusicPart = new QWidget(this);
    auto *notMusicLayout = new QVBoxLayout(notMusicPart);
    notMusicLayout->setContentsMargins(0, 0, 0, 0);
    notMusicLayout->addWidget(new QLabel(QStringLiteral("Nicht als Musik gef\u00FChrt"), notMusicPart));
    notMusicLayout->addWidget(notMusicList, 1);
    notMusicLayout->addWidget(isMusicButton);
    auto *worksPart = new QWidget(this);
    auto *worksLayout = new QGridLayout(worksPart);
    worksLayout->setContentsMargins(0, 0, 0, 0);
    worksLayout->addWidget(new QLabel(QStringLiteral("Summen je Werk"), worksPart), 0, 0);
    worksLayout->addWidget(worksView, 1, 0);
    // The not-music list spans both rows of the second column; the column stretches give the works
    // table three parts of the width to its one.
    worksLayout->addWidget(notMusicPart, 0, 1, 2, 1);
    worksLayout->setColumnStretch(0, 3);
    worksLayout->setColumnStretch(1, 1);
    auto *tables = new QSplitter(Qt::Vertical, this);
    tables->addWidget(cueView);
    tables->addWidget(worksPart);
    tables->setStretchFactor(0, 3);
    tables->setStretchFactor(1, 1);
    tables->setChildrenCollapsible(false);
    auto *middle = new QSplitter(Qt::Horizontal, this);
    middle->addWidget(tables);
    middle->addWidget(workPanel);
    middle->setStretchFactor(0, 1);
    middle->setStretchFactor(1, 0);
    middle->setChildrenCollapsible(false);
    // Initial widths of table area and side panel; with the panel's stretch at 0, extra window
    // width goes to the tables.
    middle->setSizes({800, 480});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(productionPart);
    layout->addWidget(middle, 1);
    layout->addWidget(tagReader);
    layout->addWidget(files);
}

void CueSheetWindow::showSheet(const QList<tarvello::MusicTimeline> &timelines, const QStringList &edlPaths,
                               bool withoutFrames)
{
    // The state takes the timelines before anything is shown from them. The reels are shown again
    // only when re-reading the sessions with the production's chosen tracks reports true, using
    // the timelines the state now holds.
    state->setTimelines(timelines, edlPaths, withoutFrames);
    const tarvello::CueSheetInputs inputs = tarvello::CueSheetInputsOf(timelines, withoutFrames);
    productionPart->showSources(timelines, inputs);
    // The sessions among the reels were read with the tracks named as music; the production's own choice
    // of tracks is known only now that its document is open.
    if (state->readSessionsWithChosenTracks())
        productionPart->showReels(state->timelines(), inputs.fps);
    // The catalogue is opened before fillSheet so the first rebuild already carries works data.
    state->openCatalogue();
    fillSheet();
    // show, raise and activateWindow bring an already open window to the front as well.
    show();
    raise();
    activateWindow();
}

void CueSheetWindow::fillSheet()
{
    // The key is taken before rebuild because rebuild replaces the rows. Rows are compared by
    // WorkKey, so the first row whose clip has the same key is selected, not necessarily the same
    // clip. With nothing selected before, the loop selects nothing.
    const QString selected = tarvello::WorkKey(selectedClip());
    state->rebuild();
    fillNotMusicList();
    for (int row = 0; row < cueModel->rowCount(); ++row) {
        if (!selected.isEmpty() &&
            tarvello::WorkKey(CueSheetState::clipOf(cueModel->rows()[row])) == selected) {
            cueView->setCurrentIndex(cueModel->index(row, CueSheetModel::Title));
            break;
        }
    }
    // Runs even when no row matched, so the work panel always follows the view's current row.
    showSelectedCue();
}

void CueSheetWindow::fillNotMusicList()
{
    // The same list the command line's sheet writes, by name: what "Ist Musik" can declare music.
    notMusicList->clear();
    notMusicList->addItems(state->notMusicNames());
    // Clearing leaves no current row, so the button is disabled until the user picks one.
    isMusicButton->setEnabled(false);
}

void CueSheetWindow::showSelectedCue()
{
    // Passes -1 when there is no current cell.
    workPanel->showCue(cueView->currentIndex().row());
}

QString CueSheetWindow::selectedClip() const
{
    const int row = cueView->currentIndex().row();
    // The bounds check keeps a current index that no longer fits the rows from reading past them;
    // such a row gives "".
    return row >= 0 && row < cueModel->rowCount() ? CueSheetState::clipOf(cueModel->rows()[row]) : QString();
}

// From here on, each method hands over to the state or the part that holds the data or the action.
tarvello::CueSheet CueSheetWindow::sheet() const
{
    return state->sheet();
}
const tarvello::ProductionDocument &CueSheetWindow::production() const
{
    return state->production().document();
}
QString CueSheetWindow::productionPath() const
{
    return state->production().path();
}
QString CueSheetWindow::cataloguePath() const
{
    return state->cataloguePath();
}
QStringList CueSheetWindow::edlPaths() const
{
    return state->edlPaths();
}
int CueSheetWindow::warningCount() const
{
    return state->warningCount();
}
bool CueSheetWindow::catalogueWritable() const
{
    // Writable means only that the state holds a catalogue object.
    return state->catalogue() != nullptr;
}
void CueSheetWindow::saveProductionAs()
{
    productionPart->saveProductionAs();
}
void CueSheetWindow::chooseRate(const QString &rate)
{
    productionPart->chooseRate(rate);
}
void CueSheetWindow::setClipIsMusic(const QString &clip, bool music)
{
    state->setClipIsMusic(clip, music);
}
void CueSheetWindow::joinClipToWork(const QString &clip, const QString &other)
{
    state->joinClipToWork(clip, other);
}
void CueSheetWindow::separateClip(const QString &clip)
{
    state->separateClip(clip);
}
void CueSheetWindow::setFolderChooser(FolderChooser chooser)
{
    tagReader->setFolderChooser(std::move(chooser));
}
void CueSheetWindow::setTagReadHook(std::function<void(int, int)> hook)
{
    tagReader->setTagReadHook(std::move(hook));
}
bool CueSheetWindow::tagReadingRunning() const
{
    return tagReader->running();
}
void CueSheetWindow::cancelTagReading()
{
    tagReader->cancel();
}
bool CueSheetWindow::tagReadingCancelled() const
{
    return tagReader->cancelled();
}
QStringList CueSheetWindow::mediaFolders() const
{
    return tagReader->mediaFolders();
}
void CueSheetWindow::chooseMediaFolder()
{
    tagReader->chooseMediaFolder();
}
void CueSheetWindow::readTags()
{
    tagReader->readTags();
}
void CueSheetWindow::saveAsCsv()
{
    files->saveAsCsv();
}
void CueSheetWindow::saveAsXlsx()
{
    files->saveAsXlsx();
}
void CueSheetWindow::saveAsPdf()
{
    files->saveAsPdf();
}
void CueSheetWindow::importCatalogue()
{
    files->importCatalogue();
}
void CueSheetWindow::exportCatalogue()
{
    files->exportCatalogue();
}

void CueSheetWindow::closeEvent(QCloseEvent *event)
{
    // Reading stops after the file being read; nothing of this window runs on once it is closed.
    tagReader->stopAndWait();
    // The document is written only when it has unsaved changes and can be written; otherwise the
    // window closes without writing it.
    if (state->production().unsaved() && state->production().writable())
        state->production().write();
    QWidget::closeEvent(event);
}
