#include "windows/cuesheetwindow.h"

#include "base/errors.h"
#include "cuesheet/productionsheet.h"
#include "widgets/prompts.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetpartieseditor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

using tarvello::WorkField;

namespace {

/// Where each stored value came from, for the cells' tool tips.
QMap<WorkField, QString> notesOf(const tarvello::CatalogueEntry &entry)
{
    QMap<WorkField, QString> notes;
    for (auto it = entry.fields.cbegin(); it != entry.fields.cend(); ++it) {
        const tarvello::FieldRecord &record = it.value();
        QString note;
        switch (record.source) {
        case tarvello::ValueSource::Typed: note = QStringLiteral("Eingegeben"); break;
        case tarvello::ValueSource::Tag:
            note = QStringLiteral("Aus dem Tag von %1").arg(QDir::toNativeSeparators(record.origin));
            break;
        case tarvello::ValueSource::Imported:
            note = QStringLiteral("Importiert aus %1").arg(QDir::toNativeSeparators(record.origin));
            break;
        }
        if (record.changed.isValid())
            note += QStringLiteral(", ") + record.changed.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        if (!record.differingTag.isEmpty())
            note += QStringLiteral("\nAbweichender Tag: %1 (%2)")
                        .arg(record.differingTag, QDir::toNativeSeparators(record.differingTagOrigin));
        notes.insert(it.key(), note);
    }
    return notes;
}

QTableView *createTable(QAbstractItemModel *model, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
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
    view->horizontalHeader()->setStretchLastSection(false);
    return view;
}

} // namespace

CueSheetWindow::CueSheetWindow(Prompts &prompts, const QString &cataloguePath, QWidget *parent)
    : QWidget(parent, Qt::Window), fPrompts(prompts),
      fCataloguePath(cataloguePath.isEmpty() ? cataloguePathFromEnvironment() : cataloguePath),
      fChooseFolder([](QWidget *parent, const QString &start) {
          return QFileDialog::getExistingDirectory(parent, QStringLiteral("Medienordner w\u00E4hlen"), start);
      })
{
    setWindowTitle(QStringLiteral("Musikfolge"));
    resize(1260, 760);
    cueModel = new CueSheetModel(this);
    cueModel->onUsageChosen = [this](int row, tarvello::MusicUsage usage) { usageChosen(row, usage); };
    worksModel = new WorkTotalsModel(this);
    worksModel->onDefaultUsage = [this](const QString &title, tarvello::MusicUsage) { refreshWork(title); };
    createHeader();
    createTables();
    createSidePanel();
    createButtons();
    updateCatalogueState();
    showDocumentState();
}

CueSheetWindow::~CueSheetWindow()
{
    // Closing hides the window, which takes the focus from the field being edited and reports its editing
    // as finished. Closed here, that reaches the whole window; left to QWidget's destructor, it would reach
    // a window whose own part is already gone.
    if (isVisible())
        close();
    stopTagReading();
}

QString CueSheetWindow::cataloguePathFromEnvironment()
{
    const QString configured = qEnvironmentVariable("TARVELLO_CATALOGUE");
    return configured.isEmpty() ? tarvello::WorksCatalogue::defaultPath() : configured;
}

void CueSheetWindow::createHeader()
{
    auto label = [this] {
        auto *l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        return l;
    };
    reelsLabel = label();
    fpsLabel = label();
    rateBox = new QComboBox(this);
    rateBox->setObjectName(QStringLiteral("rateBox"));
    rateBox->addItem(QStringLiteral("Aus der Datei"), QString());
    for (const char *rate : {"23.976", "24", "25", "29.97", "30", "50", "59.94", "60"})
        rateBox->addItem(QString::fromLatin1(rate), QString::fromLatin1(rate));
    rateBox->setToolTip(QStringLiteral("Bildrate, mit der die EDLs dieser Produktion gelesen werden; "
                                       "\u201EAus der Datei\u201C nimmt die Bildrate jeder EDL "
                                       "(29.97 DF bei DROP FRAME, sonst 25)"));
    connect(rateBox, &QComboBox::activated, this, [this](int index) {
        chooseRate(rateBox->itemData(index).toString());
    });
    catalogueLabel = label();
    mediaLabel = label();
    documentLabel = label();
    headerPanel = createHeaderPanel();
    productionEdit = headerEdits.value(QStringLiteral("production"));
    productionEdit->setPlaceholderText(QStringLiteral("Titel der Produktion"));
}

void CueSheetWindow::createTables()
{
    cueView = createTable(cueModel, this);
    cueView->setItemDelegateForColumn(CueSheetModel::Usage, new UsageDelegate(cueView));
    const int widths[CueSheetModel::ColumnCount] = {48, 170, 110, 90, 110, 95, 80, 100, 200, 80, 80, 60};
    for (int column = 0; column < CueSheetModel::ColumnCount; ++column)
        cueView->horizontalHeader()->resizeSection(column, widths[column]);
    cueView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cueView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { selectionChanged(); });
    // Any change of a cue (its works data, its usage) can change its warnings.
    connect(cueModel, &QAbstractItemModel::dataChanged, this, [this] { showHints(); });

    worksView = createTable(worksModel, this);
    worksView->setItemDelegateForColumn(WorkTotalsModel::DefaultUsage, new UsageDelegate(worksView));
    const int workWidths[WorkTotalsModel::ColumnCount] = {230, 50, 100, 200};
    for (int column = 0; column < WorkTotalsModel::ColumnCount; ++column)
        worksView->horizontalHeader()->resizeSection(column, workWidths[column]);
}

void CueSheetWindow::createButtons()
{
    auto button = [this](const QString &text, void (CueSheetWindow::*handler)()) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    mediaButton = button(QStringLiteral("Medienordner hinzuf\u00FCgen \u2026"), &CueSheetWindow::chooseMediaFolder);
    readTagsButton = button(QStringLiteral("Tags lesen"), &CueSheetWindow::readTags);
    cancelTagsButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    connect(cancelTagsButton, &QPushButton::clicked, this, [this] {
        cancelTagReading();
        cancelTagsButton->setEnabled(false);
    });
    importCatalogueButton = button(QStringLiteral("Katalog importieren \u2026"), &CueSheetWindow::importCatalogue);
    exportCatalogueButton = button(QStringLiteral("Katalog exportieren \u2026"), &CueSheetWindow::exportCatalogue);
    csvButton = button(QStringLiteral("Als CSV speichern"), &CueSheetWindow::saveAsCsv);
    xlsxButton = button(QStringLiteral("Als Excel-Datei speichern"), &CueSheetWindow::saveAsXlsx);
    pdfButton = button(QStringLiteral("Als PDF speichern"), &CueSheetWindow::saveAsPdf);
    saveProductionButton = button(QStringLiteral("Produktion speichern unter \u2026"), &CueSheetWindow::saveProductionAs);
    tagProgress = new QProgressBar(this);
    tagProgress->setFormat(QStringLiteral("%v von %m Dateien"));
    tagProgress->setVisible(false);
    cancelTagsButton->setVisible(false);

    auto *top = new QHBoxLayout;
    top->addWidget(headerToggle);
    top->addWidget(new QLabel(QStringLiteral("Produktion:"), this));
    top->addWidget(productionEdit, 1);
    top->addWidget(saveProductionButton);

    // The sources of the sheet in two columns: EDLs and rate, catalogue and production document.
    auto *sources = new QGridLayout;
    sources->addWidget(new QLabel(QStringLiteral("EDL:"), this), 0, 0, Qt::AlignTop);
    sources->addWidget(reelsLabel, 0, 1, Qt::AlignTop);
    sources->addWidget(new QLabel(QStringLiteral("Bildrate:"), this), 1, 0, Qt::AlignTop);
    auto *rate = new QHBoxLayout;
    rate->addWidget(rateBox, 0, Qt::AlignTop);
    rate->addWidget(fpsLabel, 1, Qt::AlignTop);
    sources->addLayout(rate, 1, 1, Qt::AlignTop);
    sources->addWidget(new QLabel(QStringLiteral("Werkekatalog:"), this), 0, 2, Qt::AlignTop);
    sources->addWidget(catalogueLabel, 0, 3, Qt::AlignTop);
    sources->addWidget(new QLabel(QStringLiteral("Produktionsdokument:"), this), 1, 2, Qt::AlignTop);
    sources->addWidget(documentLabel, 1, 3, Qt::AlignTop);
    sources->setColumnStretch(1, 1);
    sources->setColumnStretch(3, 1);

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
    middle->addWidget(sidePanel);
    middle->setStretchFactor(0, 1);
    middle->setStretchFactor(1, 0);
    middle->setChildrenCollapsible(false);
    middle->setSizes({800, 480});

    auto *media = new QHBoxLayout;
    media->addWidget(new QLabel(QStringLiteral("Medienordner:"), this));
    media->addWidget(mediaLabel, 1);
    media->addWidget(tagProgress);
    media->addWidget(cancelTagsButton);
    media->addWidget(mediaButton);
    media->addWidget(readTagsButton);

    auto *exports = new QHBoxLayout;
    exports->addWidget(importCatalogueButton);
    exports->addWidget(exportCatalogueButton);
    exports->addStretch();
    for (QPushButton *b : {csvButton, xlsxButton, pdfButton})
        exports->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(headerPanel);
    layout->addLayout(sources);
    layout->addWidget(middle, 1);
    layout->addLayout(media);
    layout->addLayout(exports);
}

void CueSheetWindow::showSheet(const QList<tarvello::MusicTimeline> &timelines, const QStringList &edlPaths,
                               bool withoutFrames)
{
    fEdlPaths = edlPaths;
    fTimelines = timelines;
    fWithoutFrames = withoutFrames;
    const tarvello::CueSheetInputs inputs = tarvello::CueSheetInputsOf(timelines, withoutFrames);
    reelsLabel->setText(inputs.reels.join(QStringLiteral(", ")));
    QStringList warnings;
    for (const tarvello::MusicTimeline &timeline : timelines)
        for (const QString &warning : timeline.warnings)
            warnings.append(QFileInfo(timeline.file).fileName() + QStringLiteral(": ") + warning);
    // Where an EDL contradicts the rate, the user sees it beside the rate the lengths were computed at.
    warnings.prepend(inputs.fps.isEmpty() ? QString() : inputs.fps + QStringLiteral(" fps"));
    fpsLabel->setText(warnings.join(u'\n'));
    openProduction(inputs.production);
    bool edlsOnly = !timelines.isEmpty();
    for (const tarvello::MusicTimeline &timeline : timelines)
        edlsOnly = edlsOnly && timeline.format == QLatin1String("edl");
    showChosenRate(edlsOnly);
    if (!fCatalogue)
        openCatalogue();
    fillSheet();
    show();
    raise();
    activateWindow();
}

void CueSheetWindow::openCatalogue()
{
    try {
        fCatalogue = std::make_unique<tarvello::WorksCatalogue>(fCataloguePath);
    } catch (const tarvello::Error &e) {
        fCatalogue.reset();
        fPrompts.error(this, WithFullStop(e.message()) +
                                 QStringLiteral("\nDie Musikfolge wird ohne Werkdaten gezeigt; "
                                                "Eingaben werden nicht gespeichert."));
    }
    updateCatalogueState();
}

void CueSheetWindow::catalogueFailed(const QString &message)
{
    fCatalogue.reset();
    updateCatalogueState();
    fPrompts.error(this, WithFullStop(message) + QStringLiteral("\nEingaben werden nicht mehr gespeichert."));
}

void CueSheetWindow::updateCatalogueState()
{
    const bool writable = fCatalogue != nullptr;
    const WorkEditor editor = writable ? WorkEditor([this](const QString &title, WorkField field, const QString &value) {
        return storeTypedValue(title, field, value);
    })
                                       : WorkEditor();
    cueModel->setWorkEditor(editor);
    worksModel->setWorkEditor(editor);
    readTagsButton->setEnabled(writable && !tagReadingRunning());
    importCatalogueButton->setEnabled(writable && !tagReadingRunning());
    exportCatalogueButton->setEnabled(writable);
    catalogueLabel->setText(writable ? QDir::toNativeSeparators(fCataloguePath)
                                     : QStringLiteral("nicht verf\u00FCgbar (%1): Werkdaten werden weder gezeigt "
                                                      "noch gespeichert")
                                           .arg(QDir::toNativeSeparators(fCataloguePath)));
}

tarvello::WorkLookup CueSheetWindow::catalogueLookup() const
{
    if (!fCatalogue)
        return {};
    return [this](const QString &title) -> std::optional<tarvello::WorkInfo> {
        try {
            return fCatalogue->find(title);
        } catch (const tarvello::Error &) {
            return std::nullopt; // reported by the next fillSheet or edit
        }
    };
}

void CueSheetWindow::fillSheet()
{
    const QString selected = tarvello::WorkCatalogueKey(selectedClip());
    // Each work looked up once, with the history of its fields for the tool tips.
    QHash<QString, std::optional<tarvello::CatalogueEntry>> entries;
    QString failure;
    const tarvello::WorkLookup lookup = [&](const QString &title) -> std::optional<tarvello::WorkInfo> {
        if (!fCatalogue || !failure.isEmpty())
            return std::nullopt;
        const QString key = tarvello::WorkCatalogueKey(title);
        auto it = entries.constFind(key);
        if (it == entries.cend()) {
            try {
                it = entries.insert(key, fCatalogue->entry(title));
            } catch (const tarvello::Error &e) {
                failure = e.message();
                return std::nullopt;
            }
        }
        return *it ? std::optional<tarvello::WorkInfo>((*it)->info) : std::nullopt;
    };
    tarvello::CueSheet sheet = tarvello::BuildProductionSheet(fTimelines, fDocument, lookup, fWithoutFrames);
    if (!failure.isEmpty()) {
        catalogueFailed(failure);
        entries.clear();
        sheet = tarvello::BuildProductionSheet(fTimelines, fDocument, {}, fWithoutFrames);
    }
    fReels = sheet.reels;
    fFps = sheet.fps;
    fNotMusic = sheet.notMusic;
    fReadingWarnings = sheet.warnings;
    // A cue's own usage comes from the production document; the others follow their work's default.
    QList<bool> chosen;
    for (const tarvello::CueSheetRow &row : std::as_const(sheet.rows))
        chosen.append(fDocument.cueUsages.contains(tarvello::CueSheetUsageKey(row.cue)));
    cueModel->setRows(sheet.rows, chosen);
    QList<tarvello::MusicUsage> defaults;
    for (const tarvello::CueSheetWork &work : std::as_const(sheet.works))
        defaults.append(work.info->defaultUsage);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (*it)
            cueModel->setFieldNotes(it.key(), notesOf(**it));
    worksModel->setWorks(sheet.works, defaults);
    fillNotMusicList();
    for (int row = 0; row < cueModel->rowCount(); ++row) {
        if (!selected.isEmpty() && tarvello::WorkCatalogueKey(clipOf(cueModel->rows()[row])) == selected) {
            cueView->setCurrentIndex(cueModel->index(row, CueSheetModel::Title));
            break;
        }
    }
    selectionChanged();
}

void CueSheetWindow::refreshWork(const QString &title)
{
    if (!fCatalogue)
        return;
    try {
        const auto entry = fCatalogue->entry(title);
        tarvello::WorkInfo info = entry ? entry->info : tarvello::WorkInfo{};
        info.title = title;
        cueModel->setWork(info);
        cueModel->setFieldNotes(title, entry ? notesOf(*entry) : QMap<WorkField, QString>());
        showHints();
    } catch (const tarvello::Error &e) {
        catalogueFailed(e.message());
    }
}

bool CueSheetWindow::storeTypedValue(const QString &title, WorkField field, const QString &value)
{
    if (!fCatalogue)
        return false;
    try {
        fCatalogue->setTypedValue(title, field, value);
        if (auto entry = fCatalogue->entry(title)) {
            cueModel->setFieldNotes(title, notesOf(*entry));
            // Names typed into the table's party columns replace rights holders the editor shows.
            if (tarvello::IsPartyField(field) &&
                tarvello::WorkCatalogueKey(partiesEditor->title()) == tarvello::WorkCatalogueKey(title))
                partiesEditor->setWork(title, entry->info, true);
        }
        showHints();
    } catch (const tarvello::Error &e) {
        // A refused value (a locked file, a full disk) leaves the catalogue open: the next edit may work.
        fPrompts.error(this, WithFullStop(e.message()));
        return false;
    }
    return true;
}

tarvello::CueSheet CueSheetWindow::sheet() const
{
    return tarvello::CueSheet{productionEdit->text().trimmed(), fReels, cueModel->rows(), worksModel->works(), fFps,
                              fDocument.header, fNotMusic, fReadingWarnings};
}

void CueSheetWindow::closeEvent(QCloseEvent *event)
{
    // Reading stops after the file being read; nothing of this window runs on once it is closed.
    stopTagReading();
    if (fDocumentUnsaved && fDocumentWritable)
        saveProduction();
    QWidget::closeEvent(event);
}
