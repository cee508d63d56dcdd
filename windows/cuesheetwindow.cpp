#include "windows/cuesheetwindow.h"

#include "base/errors.h"
#include "cuesheet/audiotags.h"
#include "cuesheet/workscataloguefile.h"
#include "export/cuesheetexport.h"
#include "export/savefile.h"
#include "export/tablefile.h"
#include "widgets/prompts.h"
#include "widgets/waitcursor.h"
#include "windows/cuesheetmodel.h"
#include "windows/savetarget.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using tarvello::WorkField;

namespace {

// A tag-read report can name thousands of files; the box shows this many lines and counts the rest.
constexpr qsizetype kShownReportLines = 25;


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
    resize(1240, 680);
    cueModel = new CueSheetModel(this);
    worksModel = new WorkTotalsModel(this);
    worksModel->onDefaultUsage = [this](const QString &title, tarvello::MusicUsage) { refreshWork(title); };
    createHeader();
    createTables();
    createButtons();
    updateCatalogueState();
}

CueSheetWindow::~CueSheetWindow() = default;

QString CueSheetWindow::cataloguePathFromEnvironment()
{
    const QString configured = qEnvironmentVariable("TARVELLO_CATALOGUE");
    return configured.isEmpty() ? tarvello::WorksCatalogue::defaultPath() : configured;
}

void CueSheetWindow::createHeader()
{
    productionEdit = new QLineEdit(this);
    productionEdit->setPlaceholderText(QStringLiteral("Titel der Produktion"));
    reelsLabel = new QLabel(this);
    reelsLabel->setTextFormat(Qt::PlainText);
    reelsLabel->setWordWrap(true);
    fpsLabel = new QLabel(this);
    fpsLabel->setTextFormat(Qt::PlainText);
    fpsLabel->setWordWrap(true);
    catalogueLabel = new QLabel(this);
    catalogueLabel->setTextFormat(Qt::PlainText);
    catalogueLabel->setWordWrap(true);
    mediaLabel = new QLabel(this);
    mediaLabel->setTextFormat(Qt::PlainText);
    mediaLabel->setWordWrap(true);
}

void CueSheetWindow::createTables()
{
    cueView = createTable(cueModel, this);
    cueView->setItemDelegateForColumn(CueSheetModel::Usage, new UsageDelegate(cueView));
    const int widths[CueSheetModel::ColumnCount] = {36, 180, 115, 95, 115, 105, 80, 100, 130, 80, 80, 80};
    for (int column = 0; column < CueSheetModel::ColumnCount; ++column)
        cueView->horizontalHeader()->resizeSection(column, widths[column]);

    worksView = createTable(worksModel, this);
    worksView->setItemDelegateForColumn(WorkTotalsModel::DefaultUsage, new UsageDelegate(worksView));
    const int workWidths[WorkTotalsModel::ColumnCount] = {330, 60, 100, 160};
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
    importCatalogueButton = button(QStringLiteral("Katalog importieren \u2026"), &CueSheetWindow::importCatalogue);
    exportCatalogueButton = button(QStringLiteral("Katalog exportieren \u2026"), &CueSheetWindow::exportCatalogue);
    csvButton = button(QStringLiteral("Als CSV speichern"), &CueSheetWindow::saveAsCsv);
    xlsxButton = button(QStringLiteral("Als Excel-Datei speichern"), &CueSheetWindow::saveAsXlsx);
    pdfButton = button(QStringLiteral("Als PDF speichern"), &CueSheetWindow::saveAsPdf);

    auto *header = new QFormLayout;
    header->addRow(QStringLiteral("Produktion:"), productionEdit);
    header->addRow(QStringLiteral("EDL:"), reelsLabel);
    header->addRow(QStringLiteral("Bildrate:"), fpsLabel);
    header->addRow(QStringLiteral("Werkekatalog:"), catalogueLabel);

    auto *worksPart = new QWidget(this);
    auto *worksLayout = new QVBoxLayout(worksPart);
    worksLayout->setContentsMargins(0, 0, 0, 0);
    worksLayout->addWidget(new QLabel(QStringLiteral("Summen je Werk"), worksPart));
    worksLayout->addWidget(worksView);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(cueView);
    splitter->addWidget(worksPart);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto *media = new QHBoxLayout;
    media->addWidget(new QLabel(QStringLiteral("Medienordner:"), this));
    media->addWidget(mediaLabel, 1);
    media->addWidget(mediaButton);
    media->addWidget(readTagsButton);

    auto *exports = new QHBoxLayout;
    exports->addWidget(importCatalogueButton);
    exports->addWidget(exportCatalogueButton);
    exports->addStretch();
    for (QPushButton *b : {csvButton, xlsxButton, pdfButton})
        exports->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(splitter, 1);
    layout->addLayout(media);
    layout->addLayout(exports);
}

void CueSheetWindow::showSheet(const QList<tarvello::MusicTimeline> &timelines, const QStringList &edlPaths,
                               bool withoutFrames)
{
    fEdlPaths = edlPaths;
    tarvello::CueSheetInputs inputs = tarvello::CueSheetInputsOf(timelines, withoutFrames);
    fReels = std::move(inputs.reels);
    fCues = std::move(inputs.cues);
    fWorks = std::move(inputs.works);
    fFps = std::move(inputs.fps);

    productionEdit->setText(inputs.production);
    reelsLabel->setText(fReels.join(QStringLiteral(", ")));
    QStringList warnings;
    for (const tarvello::MusicTimeline &timeline : timelines)
        for (const QString &warning : timeline.warnings)
            warnings.append(QFileInfo(timeline.file).fileName() + QStringLiteral(": ") + warning);
    // Where an EDL contradicts the rate, the user sees it beside the rate the lengths were computed at.
    warnings.prepend(fFps.isEmpty() ? QString() : fFps + QStringLiteral(" fps"));
    fpsLabel->setText(warnings.join(u'\n'));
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
    readTagsButton->setEnabled(writable);
    importCatalogueButton->setEnabled(writable);
    exportCatalogueButton->setEnabled(writable);
    catalogueLabel->setText(writable ? QDir::toNativeSeparators(fCataloguePath)
                                     : QStringLiteral("nicht verf\u00FCgbar (%1): Werkdaten werden weder gezeigt "
                                                      "noch gespeichert")
                                           .arg(QDir::toNativeSeparators(fCataloguePath)));
}

void CueSheetWindow::fillSheet()
{
    QHash<QString, tarvello::CatalogueEntry> entries;
    if (fCatalogue) {
        try {
            for (const tarvello::CueSheetWork &work : fWorks) {
                if (auto entry = fCatalogue->entry(work.title))
                    entries.insert(tarvello::WorkCatalogueKey(work.title), *entry);
            }
        } catch (const tarvello::Error &e) {
            entries.clear();
            catalogueFailed(e.message());
        }
    }
    const tarvello::CueSheet sheet =
        tarvello::BuildCueSheet(productionEdit->text(), fReels, fCues, fWorks, [&](const QString &title) {
            const auto it = entries.constFind(tarvello::WorkCatalogueKey(title));
            return it == entries.cend() ? std::nullopt : std::optional<tarvello::WorkInfo>(it->info);
        });
    cueModel->setRows(sheet.rows);
    QList<tarvello::MusicUsage> defaults;
    for (const tarvello::CueSheetWork &work : sheet.works) {
        const auto it = entries.constFind(tarvello::WorkCatalogueKey(work.title));
        defaults.append(it == entries.cend() ? tarvello::MusicUsage::Unspecified : it->info.defaultUsage);
        if (it != entries.cend())
            cueModel->setFieldNotes(work.title, notesOf(*it));
    }
    worksModel->setWorks(sheet.works, defaults);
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
        if (auto entry = fCatalogue->entry(title))
            cueModel->setFieldNotes(title, notesOf(*entry));
    } catch (const tarvello::Error &e) {
        // A refused value (a locked file, a full disk) leaves the catalogue open: the next edit may work.
        fPrompts.error(this, WithFullStop(e.message()));
        return false;
    }
    return true;
}

tarvello::CueSheet CueSheetWindow::sheet() const
{
    return tarvello::CueSheet{productionEdit->text().trimmed(), fReels, cueModel->rows(), worksModel->works(), fFps};
}

void CueSheetWindow::chooseMediaFolder()
{
    const QString start = !fMediaFolders.isEmpty() ? fMediaFolders.last()
                          : !fEdlPaths.isEmpty()   ? QFileInfo(fEdlPaths.first()).absolutePath()
                                                   : QString();
    const QString folder = fChooseFolder ? fChooseFolder(this, start) : QString();
    if (folder.isEmpty())
        return;
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    if (!fMediaFolders.contains(absolute))
        fMediaFolders.append(absolute);
    QStringList shown;
    for (const QString &f : fMediaFolders)
        shown.append(QDir::toNativeSeparators(f));
    mediaLabel->setText(shown.join(QStringLiteral("; ")));
}

void CueSheetWindow::readTags()
{
    RunCommand(fPrompts, this, [this] {
        if (!fCatalogue)
            return;
        if (fMediaFolders.isEmpty())
            chooseMediaFolder();
        if (fMediaFolders.isEmpty())
            return;
        QStringList titles;
        for (const tarvello::CueSheetWork &work : fWorks)
            titles.append(work.title);
        tarvello::TagReadReport report;
        {
            WaitCursor busy;
            report = tarvello::ReadTagsIntoCatalogue(*fCatalogue, titles, tarvello::MediaFolders(fMediaFolders));
            for (const tarvello::TagReadReport::Read &read : report.read) {
                if (!fMediaFilesRead.contains(read.file))
                    fMediaFilesRead.append(read.file);
            }
            for (const QString &title : titles)
                refreshWork(title);
        }
        qsizetype filled = 0;
        for (const tarvello::TagReadReport::Read &read : report.read)
            filled += read.outcome.filled.size();
        QString text = QStringLiteral("Tags aus %1 von %2 Audiodateien gelesen, %3 Werte \u00FCbernommen.")
                           .arg(report.read.size())
                           .arg(titles.size())
                           .arg(filled);
        QStringList lines = tarvello::DescribeTagReadReport(report);
        if (lines.size() > kShownReportLines) {
            const qsizetype more = lines.size() - kShownReportLines;
            lines.resize(kShownReportLines);
            lines.append(QStringLiteral("\u2026 und %1 weitere").arg(more));
        }
        if (!lines.isEmpty())
            text += QStringLiteral("\n\n") + lines.join(u'\n');
        fPrompts.message(this, text);
    });
}

void CueSheetWindow::saveAsCsv()
{
    save(QStringLiteral("-musikfolge.csv"), QStringLiteral("CSV (*.csv)"), &tarvello::SaveCueSheetAsCsv);
}

void CueSheetWindow::saveAsXlsx()
{
    save(QStringLiteral("-musikfolge.xlsx"), QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"),
         &tarvello::SaveCueSheetAsXlsx);
}

void CueSheetWindow::saveAsPdf()
{
    save(QStringLiteral("-musikfolge.pdf"), QStringLiteral("PDF (*.pdf)"), &tarvello::SaveCueSheetAsPdf);
}

void CueSheetWindow::save(const QString &nameSuffix, const QString &filter, Saver saver)
{
    RunCommand(fPrompts, this, [&] {
        const QString path = ChooseSaveTarget(fPrompts, this, SuggestedSavePath(fEdlPaths.value(0), nameSuffix),
                                              filter, fEdlPaths + QStringList{fCataloguePath} + fMediaFilesRead);
        if (path.isEmpty())
            return;
        QString reason;
        bool saved = false;
        {
            WaitCursor busy;
            saved = saver(sheet(), path, &reason);
        }
        if (saved)
            fPrompts.message(this, QStringLiteral("Die Musikfolge wurde gespeichert:\n%1").arg(QDir::toNativeSeparators(path)));
        else
            fPrompts.error(this, WithFullStop(QStringLiteral("Die Musikfolge wurde nicht gespeichert: \"%1\"\n%2")
                                                  .arg(QDir::toNativeSeparators(path), reason)));
    });
}

void CueSheetWindow::importCatalogue()
{
    RunCommand(fPrompts, this, [this] {
        if (!fCatalogue)
            return;
        const QString start = fEdlPaths.isEmpty() ? QString() : QFileInfo(fEdlPaths.first()).absolutePath();
        const QString path = fPrompts.openFileName(
            this, start, QStringLiteral("Werkliste (*.csv *.txt *.tsv *.xlsx);;Alle Dateien (*)"));
        if (path.isEmpty())
            return;
        if (tarvello::SameFile(path, fCataloguePath))
            throw tarvello::Error(QStringLiteral("\"%1\" ist der Werkekatalog selbst").arg(QDir::toNativeSeparators(path)));
        int works = 0;
        {
            WaitCursor busy;
            works = tarvello::ImportCatalogueFile(*fCatalogue, path);
        }
        fillSheet();
        fPrompts.message(this, QStringLiteral("%1 Werke aus \"%2\" in den Werkekatalog \u00FCbernommen.")
                                   .arg(works)
                                   .arg(QDir::toNativeSeparators(path)));
    });
}

void CueSheetWindow::exportCatalogue()
{
    RunCommand(fPrompts, this, [this] {
        if (!fCatalogue)
            return;
        const QString path = ChooseSaveTarget(fPrompts, this, SuggestedSavePath(fEdlPaths.value(0), QStringLiteral("-werke.csv")),
                                              QStringLiteral("CSV (*.csv);;Excel-Arbeitsmappe (*.xlsx)"),
                                              fEdlPaths + QStringList{fCataloguePath} + fMediaFilesRead);
        if (path.isEmpty())
            return;
        QList<QStringList> rows{tarvello::CatalogueFileHeader()};
        QString reason;
        bool saved = false;
        {
            WaitCursor busy;
            rows += tarvello::CatalogueFileRows(*fCatalogue);
            saved = QFileInfo(path).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0
                        ? tarvello::SaveRowsAsXlsx(rows, QStringLiteral("Werke"), path, &reason)
                        : tarvello::SaveRowsAsCsv(rows, path, u';', &reason);
        }
        if (saved)
            fPrompts.message(this, QStringLiteral("Der Werkekatalog wurde gespeichert:\n%1").arg(QDir::toNativeSeparators(path)));
        else
            fPrompts.error(this, WithFullStop(QStringLiteral("Der Werkekatalog wurde nicht gespeichert: \"%1\"\n%2")
                                                  .arg(QDir::toNativeSeparators(path), reason)));
    });
}
