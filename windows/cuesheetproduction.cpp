// The cue-sheet window's production document: the header fields, each cue's own usage and the clips the
// user declared music or not music, read when the sheet opens and written at every change.

#include "windows/cuesheetwindow.h"

#include "base/errors.h"
#include "check/edlcheck.h"
#include "cuesheet/productionsheet.h"
#include "cuesheet/workfields.h"
#include "widgets/prompts.h"
#include "windows/cuesheetmodel.h"
#include "windows/savetarget.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

QWidget *CueSheetWindow::createHeaderPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int place = 0;
    for (const QString &key : tarvello::ProductionHeaderKeys()) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(key);
        headerEdits.insert(key, edit);
        connect(edit, &QLineEdit::textChanged, this, [this, key](const QString &text) {
            if (fFillingHeader)
                return;
            tarvello::SetProductionHeaderValue(fDocument.header, key, text.trimmed());
            fDocumentUnsaved = true;
        });
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (fDocumentUnsaved)
                saveProduction();
        });
        if (key == QLatin1String("production"))
            continue; // shown in the window's top line
        // Three fields a line, so that the header takes three lines of the window.
        auto *caption = new QLabel(tarvello::ProductionHeaderCaption(key) + u':', panel);
        caption->setBuddy(edit);
        grid->addWidget(caption, place / 3, (place % 3) * 2);
        grid->addWidget(edit, place / 3, (place % 3) * 2 + 1);
        grid->setColumnStretch((place % 3) * 2 + 1, 1);
        ++place;
    }
    headerEdits.value(QStringLiteral("first_broadcast"))->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    headerEdits.value(QStringLiteral("programme_length"))->setPlaceholderText(QStringLiteral("MM:SS"));

    headerToggle = new QToolButton(this);
    headerToggle->setText(QStringLiteral("Produktionsangaben"));
    headerToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    headerToggle->setCheckable(true);
    headerToggle->setChecked(true);
    headerToggle->setArrowType(Qt::DownArrow);
    connect(headerToggle, &QToolButton::toggled, this, [this, panel](bool open) {
        panel->setVisible(open);
        headerToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    return panel;
}

void CueSheetWindow::openProduction(const QString &production)
{
    const QString path =
        fEdlPaths.isEmpty() ? QString() : tarvello::DefaultProductionDocumentPath(fEdlPaths.first());
    // Shown again while changes could not be written, the window keeps them rather than the file's state.
    const bool keep = fDocumentUnsaved && !path.isEmpty() && path == fDocumentPath;
    if (!keep) {
        fDocument = {};
        fDocumentPath = path;
        fDocumentWritable = !fDocumentPath.isEmpty();
        fDocumentUnsaved = false;
    }
    if (!keep && fDocumentWritable && QFileInfo::exists(fDocumentPath)) {
        try {
            fDocument = tarvello::ReadProductionDocument(fDocumentPath);
        } catch (const tarvello::Error &e) {
            fDocument = {};
            fDocumentWritable = false;
            fPrompts.error(
                this, WithFullStop(e.message()) +
                          QStringLiteral("\n\u00C4nderungen an dieser Produktion werden erst gespeichert, "
                                         "wenn mit \u201EProduktion speichern unter \u2026\u201C eine "
                                         "andere Datei gew\u00E4hlt ist."));
        }
    }
    if (fDocument.header.production.isEmpty())
        fDocument.header.production = production;
    const QDir folder = QFileInfo(fDocumentPath).absoluteDir();
    fDocument.edls.clear();
    for (const QString &edl : std::as_const(fEdlPaths))
        fDocument.edls.append(folder.relativeFilePath(QFileInfo(edl).absoluteFilePath()));
    fFillingHeader = true;
    for (auto it = headerEdits.cbegin(); it != headerEdits.cend(); ++it)
        it.value()->setText(tarvello::ProductionHeaderValue(fDocument.header, it.key()));
    fFillingHeader = false;
    showDocumentState();
}

void CueSheetWindow::showChosenRate(bool edlsOnly)
{
    // The document keeps the rate as this program wrote it ("29.97 DF") or as typed ("29,97").
    // A rate nobody can read leaves the EDLs at their own (see ProductionFrameRate), and the box says so.
    const QString chosen = tarvello::UsableStoredFrameRate(fDocument.fps);
    int index = rateBox->findData(chosen);
    if (index < 0) {
        rateBox->addItem(chosen, chosen);
        index = rateBox->count() - 1;
    }
    rateBox->setCurrentIndex(index);
    rateBox->setEnabled(edlsOnly);
}

void CueSheetWindow::chooseRate(const QString &rate)
{
    if (tarvello::StoredFrameRateNumber(fDocument.fps) == rate)
        return;
    fDocument.fps = rate;
    saveProduction();
    emit rateChosen(rate);
}

void CueSheetWindow::saveProduction()
{
    if (fDocumentPath.isEmpty())
        return;
    fDocumentUnsaved = true;
    if (fDocumentWritable) {
        try {
            tarvello::SaveProductionDocument(fDocument, fDocumentPath);
            fDocumentUnsaved = false;
        } catch (const tarvello::Error &e) {
            fPrompts.error(
                this,
                WithFullStop(e.message()) +
                    QStringLiteral("\nDie Eingaben bleiben im Fenster; sie werden mit der n\u00E4chsten "
                                   "\u00C4nderung oder mit \u201EProduktion speichern unter \u2026\u201C "
                                   "geschrieben."));
        }
    }
    showDocumentState();
}

void CueSheetWindow::saveProductionAs()
{
    RunCommand(fPrompts, this, [this] {
        if (fEdlPaths.isEmpty())
            return;
        const QString suggested = fDocumentPath.isEmpty()
                                      ? tarvello::DefaultProductionDocumentPath(fEdlPaths.first())
                                      : fDocumentPath;
        QStringList inputs = fEdlPaths + QStringList{fCataloguePath} + fMediaFilesRead;
        const QString path = ChooseSaveTarget(fPrompts, this, suggested,
                                              QStringLiteral("Produktionsdokument (*.json)"), inputs);
        if (path.isEmpty())
            return;
        tarvello::SaveProductionDocument(fDocument, path);
        fDocumentPath = path;
        fDocumentWritable = true;
        fDocumentUnsaved = false;
        showDocumentState();
    });
}

void CueSheetWindow::showDocumentState()
{
    QString text =
        fDocumentPath.isEmpty() ? QStringLiteral("(keine EDL)") : QDir::toNativeSeparators(fDocumentPath);
    if (!fDocumentPath.isEmpty() && !fDocumentWritable)
        text += QStringLiteral(" \u2013 nicht lesbar, wird nicht \u00FCberschrieben");
    else if (fDocumentUnsaved)
        text += QStringLiteral(" \u2013 \u00C4nderungen nicht gespeichert");
    documentLabel->setText(text);
    const bool problem = !fDocumentPath.isEmpty() && (!fDocumentWritable || fDocumentUnsaved);
    documentLabel->setStyleSheet(problem ? QStringLiteral("color: #b00020") : QString());
}

QString CueSheetWindow::clipOf(const tarvello::CueSheetRow &row)
{
    return row.cue.clip.trimmed().isEmpty() ? row.cue.title : row.cue.clip.trimmed();
}

QString CueSheetWindow::titleOfClip(const QString &clip) const
{
    const QString key = tarvello::WorkCatalogueKey(clip);
    for (const tarvello::MusicTimeline &timeline : fTimelines)
        for (const tarvello::MusicUse &use : timeline.uses)
            if (tarvello::WorkCatalogueKey(use.clip) == key || tarvello::WorkCatalogueKey(use.title) == key)
                return use.title.trimmed().isEmpty() ? clip : use.title.trimmed();
    return clip;
}

void CueSheetWindow::setClipIsMusic(const QString &clip, bool music)
{
    const QString key = tarvello::WorkCatalogueKey(clip);
    if (key.isEmpty())
        return;
    const auto sameClip = [&](const QString &name) { return tarvello::WorkCatalogueKey(name) == key; };
    fDocument.excluded.removeIf(sameClip);
    fDocument.music.removeIf(sameClip);
    bool listedAsMusic = false; // whether the timeline itself calls the clip music
    for (const tarvello::MusicTimeline &timeline : std::as_const(fTimelines))
        for (const tarvello::MusicUse &use : timeline.uses)
            if ((sameClip(use.clip) || sameClip(use.title)) && use.kind == tarvello::UseKind::Music)
                listedAsMusic = true;
    if (!music)
        fDocument.excluded.append(clip.trimmed());
    else if (!listedAsMusic)
        fDocument.music.append(clip.trimmed());
    saveProduction();
    fillSheet();
}

void CueSheetWindow::usageChosen(int row, tarvello::MusicUsage usage)
{
    fDocument.cueUsages.insert(tarvello::CueSheetUsageKey(cueModel->rows().value(row).cue), usage);
    saveProduction();
    showHints();
}

void CueSheetWindow::fillNotMusicList()
{
    // The same list the command line's sheet writes, by name: what "Ist Musik" can declare music.
    notMusicList->clear();
    notMusicList->addItems(tarvello::NotMusicNames(fNotMusic));
    isMusicButton->setEnabled(false);
}
