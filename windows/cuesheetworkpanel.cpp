// The cue-sheet window's side panel: the rights holders and ISWC of the selected cue's work, its filing
// warnings, and what the user says about the cue's clip: no music, the same work as another, its own again.

#include "windows/cuesheetworkpanel.h"

#include "cuesheet/workfields.h"
#include "timeline/workkey.h"
#include "widgets/prompts.h"
#include "widgets/showntext.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetpartieseditor.h"
#include "windows/cuesheetstate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

// Builds the parties editor and its two store callbacks, the hint widgets and the three clip
// buttons, then lays them out and connects to the state's signals. It ends with showCue(-1), so
// the panel starts empty with its buttons disabled.
WorkPanel::WorkPanel(CueSheetState &state, QWidget *parent) : QWidget(parent), fState(state)
{
    partiesEditor = new CueSheetPartiesEditor(this);
    // Passes the edited rows straight to the state and returns its result, so the editor learns
    // whether the store succeeded.
    partiesEditor->onParties = [this](const QString &title, const QList<tarvello::RightsHolder> &parties) {
        return fState.storeParties(title, parties);
    };
    partiesEditor->onIswc = [this](const QString &title, const QString &iswc) {
        // A failed store returns false at once, and the work is not refreshed.
        if (!fState.storeTypedValue(title, tarvello::WorkField::Iswc, iswc))
            return false;
        // Refreshing only after a successful store lets the rows of that work take the new ISWC.
        fState.refreshWork(title);
        return true;
    };
    hintsLabel = new QLabel(this);
    hintsList = new QListWidget(this);
    hintsList->setWordWrap(true);
    // The list only shows hints; nothing in it can be selected.
    hintsList->setSelectionMode(QAbstractItemView::NoSelection);
    notMusicButton = new QPushButton(QStringLiteral("Kein Musikwerk"), this);
    sameWorkButton = new QPushButton(QStringLiteral("Gleiches Werk wie \u2026"), this);
    separateButton = new QPushButton(QStringLiteral("Werk trennen"), this);
    connect(notMusicButton, &QPushButton::clicked, this,
            [this] { fState.setClipIsMusic(selectedClip(), false); });
    connect(sameWorkButton, &QPushButton::clicked, this, &WorkPanel::chooseSameWork);
    // Like "Kein Musikwerk", this acts on the clip shown at click time; the button is enabled only
    // for a joined clip (see showCue).
    connect(separateButton, &QPushButton::clicked, this, [this] { fState.separateClip(selectedClip()); });

    auto *partiesBox = new QGroupBox(QStringLiteral("Rechteinhaber des Werks"), this);
    auto *partiesLayout = new QVBoxLayout(partiesBox);
    partiesLayout->addWidget(partiesEditor);
    auto *hintsBox = new QGroupBox(QStringLiteral("Hinweise"), this);
    auto *hintsLayout = new QVBoxLayout(hintsBox);
    hintsLayout->addWidget(hintsLabel);
    hintsLayout->addWidget(hintsList);
    auto *clipButtons = new QHBoxLayout;
    clipButtons->addWidget(notMusicButton);
    clipButtons->addWidget(sameWorkButton);
    clipButtons->addWidget(separateButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch factors share spare height 3:2 between the parties box and the hints box; the
    // button row gets none.
    layout->addWidget(partiesBox, 3);
    layout->addLayout(clipButtons);
    layout->addWidget(hintsBox, 2);
    setMinimumWidth(440);

    // Any change of a cue (its works data, its usage) can change its warnings.
    connect(fState.cueModel(), &QAbstractItemModel::dataChanged, this, &WorkPanel::showHints);
    // The state signals a change of hints without any cue data changing, so the list is rebuilt
    // here as well.
    connect(&fState, &CueSheetState::hintsChanged, this, &WorkPanel::showHints);
    // A change in editability re-runs showCue for the same row, which re-applies editable to the
    // editor and the buttons.
    connect(&fState, &CueSheetState::editingChanged, this, [this] { showCue(fRow); });
    connect(&fState, &CueSheetState::partiesTyped, this,
            [this](const QString &title, const tarvello::WorkInfo &info) {
                // Works are compared by WorkKey, not by raw title, so parties typed for some other
                // work leave the editor alone.
                if (tarvello::WorkKey(partiesEditor->title()) == tarvello::WorkKey(title))
                    partiesEditor->setWork(title, info, true);
            });
    // Row -1 shows nothing: an empty editor, only reading warnings in the list, and every button
    // disabled.
    showCue(-1);
}

bool WorkPanel::hasCue() const
{
    // fRow can be left pointing past the end once the model shrinks; checking it against the
    // current row count turns such a stale row into "no cue".
    return fRow >= 0 && fRow < fState.cueModel()->rowCount();
}

QString WorkPanel::selectedClip() const
{
    // Gives an empty string when no cue is shown; chooseSameWork and showCueMenu take that to mean
    // there is nothing to do.
    return hasCue() ? CueSheetState::clipOf(fState.cueModel()->rows()[fRow]) : QString();
}

void WorkPanel::showCue(int row)
{
    fRow = row;
    const bool selected = hasCue();
    const bool editable = fState.editable();
    if (selected) {
        // Indexing with row is safe here because hasCue has just checked fRow, which equals row.
        const tarvello::CueSheetRow &cue = fState.cueModel()->rows()[row];
        partiesEditor->setWork(cue.cue.workName, cue.work, editable);
    } else {
        partiesEditor->setWork({}, {}, false);
    }
    notMusicButton->setEnabled(selected);
    // This also needs at least two rows in the cue model: with a single cue the button stays
    // disabled.
    sameWorkButton->setEnabled(selected && editable && fState.cueModel()->rowCount() > 1);
    // "Werk trennen" is offered only for a clip the state reports as joined.
    separateButton->setEnabled(selected && editable && fState.isJoined(selectedClip()));
    showHints();
}

void WorkPanel::showHints()
{
    // The list is rebuilt from scratch on each call, so repeated signals never duplicate lines.
    hintsList->clear();
    if (hasCue()) {
        const QStringList warnings = fState.cueModel()->warnings(fRow);
        hintsList->addItems(warnings);
        // The placeholder appears only when a cue is shown and has no warnings. With no cue, the
        // list holds only the reading warnings.
        if (warnings.isEmpty())
            hintsList->addItem(QStringLiteral("Keine Hinweise zu diesem Cue"));
    }
    // What reading the reels told stands under every cue's: it concerns the whole sheet.
    hintsList->addItems(tarvello::TimelineWarningTextsWithFile(fState.readingWarnings()));
    // The label counts the sheet's warnings, not the lines in the list: 0 gives "Keine Hinweise in
    // der Musikfolge", 1 gives "1 Hinweis", 3 gives "3 Hinweise".
    const int all = fState.warningCount();
    hintsLabel->setText(all == 0
                            ? QStringLiteral("Keine Hinweise in der Musikfolge")
                            : QStringLiteral("%1 %2 in der Musikfolge")
                                  .arg(all)
                                  .arg(all == 1 ? QStringLiteral("Hinweis") : QStringLiteral("Hinweise")));
}

void WorkPanel::chooseSameWork()
{
    const QString clip = selectedClip();
    if (clip.isEmpty())
        return;
    // Every other work of the sheet, by the title of its first cue, with its work title where that differs.
    const QSet<QString> own{tarvello::WorkKey(clip),
                            tarvello::WorkKey(fState.cueModel()->rows()[fRow].cue.workName)};
    QStringList others;
    QList<QStringList> rows;
    for (const tarvello::CueSheetWork &work : fState.worksModel()->works()) {
        // Both the clip's name and the cue's current work name are left out, compared by WorkKey,
        // so neither appears as a choice.
        if (own.contains(tarvello::WorkKey(work.workName)))
            continue;
        const tarvello::SharedWorkInfo::Reader info = work.info.read();
        const QString workTitle = info->title;
        // The work name alone is shown when the title is empty or matches the name without its
        // extension. With "THEME.WAV", the title "THEME" shows "THEME.WAV" and "Main Theme" shows
        // "Main Theme (THEME.WAV)".
        const QString shown =
            workTitle.isEmpty() || workTitle == tarvello::ClipNameWithoutExtension(work.workName)
                ? work.workName
                : QStringLiteral("%1 (%2)").arg(workTitle, work.workName);
        // others and rows grow together, so a row index from the prompt indexes others directly.
        others.append(work.workName);
        rows.append(QStringList{ShownLine(shown), ShownLine(info->composer), QString::number(work.cues)});
    }
    const int chosen = fState.prompts().chooseRow(
        window(), QStringLiteral("Gleiches Werk wie \u2026"),
        QStringLiteral("\u201E%1\u201C ist dasselbe Werk wie:").arg(ShownLine(clip)),
        {QStringLiteral("Werk"), QStringLiteral("Komponist"), QStringLiteral("Cues")}, rows, 2);
    // A negative result means nothing was chosen, and the sheet is left as it is.
    if (chosen >= 0)
        fState.joinClipToWork(clip, others[chosen]);
}

void WorkPanel::showCueMenu(const QPoint &globalPosition)
{
    const QString clip = selectedClip();
    if (clip.isEmpty())
        return;
    // WA_DeleteOnClose frees the menu once it closes; popup returns at once, without waiting for a
    // choice.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Kein Musikwerk"), this,
                    [this, clip] { fState.setClipIsMusic(clip, false); });
    QAction *same =
        menu->addAction(QStringLiteral("Gleiches Werk wie \u2026"), this, &WorkPanel::chooseSameWork);
    // The menu entries copy the enabled state of the buttons, so both follow the same rules from
    // showCue; "Kein Musikwerk" stays enabled here.
    same->setEnabled(sameWorkButton->isEnabled());
    QAction *separate =
        menu->addAction(QStringLiteral("Werk trennen"), this, [this, clip] { fState.separateClip(clip); });
    separate->setEnabled(separateButton->isEnabled());
    menu->popup(globalPosition);
}
