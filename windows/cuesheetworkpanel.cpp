// The cue-sheet window's side panel: the rights holders and ISWC of the selected cue's work, its filing
// warnings ("Hinweise"), and what the user says about the cue's clip: no music, the same work as another
// clip of the sheet, or its own work again.

#include "windows/cuesheetwindow.h"

#include "base/errors.h"
#include "cuesheet/workfields.h"
#include "widgets/prompts.h"
#include "widgets/showntext.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetpartieseditor.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

void CueSheetWindow::createSidePanel()
{
    sidePanel = new QWidget(this);
    partiesEditor = new CueSheetPartiesEditor(sidePanel);
    partiesEditor->onParties = [this](const QString &title, const QList<tarvello::RightsHolder> &parties) {
        return storeParties(title, parties);
    };
    partiesEditor->onIswc = [this](const QString &title, const QString &iswc) {
        if (!storeTypedValue(title, tarvello::WorkField::Iswc, iswc))
            return false;
        refreshWork(title);
        return true;
    };
    hintsLabel = new QLabel(sidePanel);
    hintsList = new QListWidget(sidePanel);
    hintsList->setWordWrap(true);
    hintsList->setSelectionMode(QAbstractItemView::NoSelection);
    notMusicButton = new QPushButton(QStringLiteral("Kein Musikwerk"), sidePanel);
    sameWorkButton = new QPushButton(QStringLiteral("Gleiches Werk wie \u2026"), sidePanel);
    separateButton = new QPushButton(QStringLiteral("Werk trennen"), sidePanel);
    connect(notMusicButton, &QPushButton::clicked, this, [this] { setClipIsMusic(selectedClip(), false); });
    connect(sameWorkButton, &QPushButton::clicked, this, &CueSheetWindow::showSameWorkMenu);
    connect(separateButton, &QPushButton::clicked, this, [this] { separateClip(selectedClip()); });
    connect(cueView, &QTableView::customContextMenuRequested, this, &CueSheetWindow::showCueMenu);

    notMusicList = new QListWidget(this);
    isMusicButton = new QPushButton(QStringLiteral("Ist Musik"), this);
    connect(notMusicList, &QListWidget::currentRowChanged, this,
            [this](int row) { isMusicButton->setEnabled(row >= 0); });
    connect(isMusicButton, &QPushButton::clicked, this, [this] {
        if (const QListWidgetItem *item = notMusicList->currentItem())
            setClipIsMusic(item->text(), true);
    });

    auto *partiesBox = new QGroupBox(QStringLiteral("Rechteinhaber des Werks"), sidePanel);
    auto *partiesLayout = new QVBoxLayout(partiesBox);
    partiesLayout->addWidget(partiesEditor);
    auto *hintsBox = new QGroupBox(QStringLiteral("Hinweise"), sidePanel);
    auto *hintsLayout = new QVBoxLayout(hintsBox);
    hintsLayout->addWidget(hintsLabel);
    hintsLayout->addWidget(hintsList);
    auto *clipButtons = new QHBoxLayout;
    clipButtons->addWidget(notMusicButton);
    clipButtons->addWidget(sameWorkButton);
    clipButtons->addWidget(separateButton);
    auto *layout = new QVBoxLayout(sidePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(partiesBox, 3);
    layout->addLayout(clipButtons);
    layout->addWidget(hintsBox, 2);
    sidePanel->setMinimumWidth(440);
    selectionChanged();
}

QString CueSheetWindow::selectedClip() const
{
    const int row = cueView->currentIndex().row();
    return row >= 0 && row < cueModel->rowCount() ? clipOf(cueModel->rows()[row]) : QString();
}

void CueSheetWindow::selectionChanged()
{
    const int row = cueView->currentIndex().row();
    const bool selected = row >= 0 && row < cueModel->rowCount();
    const bool editable = fCatalogue != nullptr && !tagReadingRunning();
    bool joined = false;
    if (selected) {
        const tarvello::CueSheetRow &cue = cueModel->rows()[row];
        partiesEditor->setWork(cue.cue.title, cue.work, editable);
        const QString clip = tarvello::WorkCatalogueKey(clipOf(cue));
        for (const tarvello::WorkMerge &merge : std::as_const(fDocument.merges))
            joined = joined || tarvello::WorkCatalogueKey(merge.clip) == clip;
        if (editable && !joined) {
            try {
                const auto entry = fCatalogue->entry(titleOfClip(clipOf(cue)));
                joined = entry && entry->clips.size() > 1;
            } catch (const tarvello::Error &) {
                // The entry is looked up again at the next edit, which reports the error.
            }
        }
    } else {
        partiesEditor->setWork({}, {}, false);
    }
    notMusicButton->setEnabled(selected);
    sameWorkButton->setEnabled(selected && editable && cueModel->rowCount() > 1);
    separateButton->setEnabled(selected && editable && joined);
    showHints();
}

int CueSheetWindow::warningCount() const
{
    int count = 0;
    for (int row = 0; row < cueModel->rowCount(); ++row)
        count += int(cueModel->warnings(row).size());
    return count;
}

void CueSheetWindow::showHints()
{
    const int row = cueView->currentIndex().row();
    hintsList->clear();
    if (row >= 0 && row < cueModel->rowCount()) {
        const QStringList warnings = cueModel->warnings(row);
        hintsList->addItems(warnings);
        if (warnings.isEmpty())
            hintsList->addItem(QStringLiteral("Keine Hinweise zu diesem Cue"));
    }
    // What reading the reels told stands under every cue's: it concerns the whole sheet.
    hintsList->addItems(fReadingWarnings);
    const int all = warningCount();
    hintsLabel->setText(all == 0
                            ? QStringLiteral("Keine Hinweise in der Musikfolge")
                            : QStringLiteral("%1 %2 in der Musikfolge")
                                  .arg(all)
                                  .arg(all == 1 ? QStringLiteral("Hinweis") : QStringLiteral("Hinweise")));
}

bool CueSheetWindow::storeParties(const QString &title, const QList<tarvello::RightsHolder> &parties)
{
    if (!fCatalogue)
        return false;
    try {
        fCatalogue->setParties(title, parties);
    } catch (const tarvello::Error &e) {
        fPrompts.error(this, WithFullStop(e.message()));
        return false;
    }
    refreshWork(title);
    return true;
}

void CueSheetWindow::joinClipToWork(const QString &clip, const QString &other)
{
    RunCommand(fPrompts, this, [&] {
        if (!fCatalogue || clip.trimmed().isEmpty() || other.trimmed().isEmpty() ||
            tarvello::WorkCatalogueKey(clip) == tarvello::WorkCatalogueKey(other))
            return;
        fCatalogue->joinWork(titleOfClip(clip), other);
        fDocument.merges.removeIf([&](const tarvello::WorkMerge &m) {
            return tarvello::WorkCatalogueKey(m.clip) == tarvello::WorkCatalogueKey(clip);
        });
        fDocument.merges.append({clip.trimmed(), other.trimmed()});
        saveProduction();
        fillSheet();
    });
}

void CueSheetWindow::separateClip(const QString &clip)
{
    RunCommand(fPrompts, this, [&] {
        if (!fCatalogue || clip.trimmed().isEmpty())
            return;
        const QString title = titleOfClip(clip);
        fCatalogue->separateClip(title);
        fDocument.merges.removeIf([&](const tarvello::WorkMerge &m) {
            const QString key = tarvello::WorkCatalogueKey(m.clip);
            return key == tarvello::WorkCatalogueKey(clip) || key == tarvello::WorkCatalogueKey(title);
        });
        saveProduction();
        fillSheet();
    });
}

void CueSheetWindow::showSameWorkMenu()
{
    const QString clip = selectedClip();
    if (clip.isEmpty())
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Every other clip of the sheet once, with its work's title where that differs.
    QSet<QString> offered{
        tarvello::WorkCatalogueKey(clip),
        tarvello::WorkCatalogueKey(cueModel->rows()[cueView->currentIndex().row()].cue.title)};
    for (const tarvello::CueSheetRow &row : cueModel->rows()) {
        const QString other = row.cue.title;
        if (offered.contains(tarvello::WorkCatalogueKey(other)))
            continue;
        offered.insert(tarvello::WorkCatalogueKey(other));
        const QString work = row.work->workTitle;
        const QString text = work.isEmpty() || work == tarvello::ClipNameWithoutExtension(other)
                                 ? other
                                 : QStringLiteral("%1 (%2)").arg(work, other);
        menu->addAction(ShownLine(text), this, [this, clip, other] { joinClipToWork(clip, other); });
    }
    menu->popup(sameWorkButton->mapToGlobal(QPoint(0, sameWorkButton->height())));
}

void CueSheetWindow::showCueMenu(const QPoint &position)
{
    const QModelIndex index = cueView->indexAt(position);
    if (!index.isValid())
        return;
    cueView->setCurrentIndex(index);
    const QString clip = selectedClip();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Kein Musikwerk"), this, [this, clip] { setClipIsMusic(clip, false); });
    QAction *same =
        menu->addAction(QStringLiteral("Gleiches Werk wie \u2026"), this, &CueSheetWindow::showSameWorkMenu);
    same->setEnabled(sameWorkButton->isEnabled());
    QAction *separate =
        menu->addAction(QStringLiteral("Werk trennen"), this, [this, clip] { separateClip(clip); });
    separate->setEnabled(separateButton->isEnabled());
    menu->popup(cueView->viewport()->mapToGlobal(position));
}
