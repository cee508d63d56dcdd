// The top of the cue-sheet window: the production's title and header, the reels with their rate, the
// catalogue and the production document.

#include "windows/cuesheetproduction.h"

#include "base/errors.h"
#include "check/edlcheck.h"
#include "cuesheet/productionsheet.h"
#include "cuesheet/workfields.h"
#include "widgets/prompts.h"
#include "windows/cuesheetdocument.h"
#include "windows/cuesheetstate.h"
#include "windows/cuesheettracks.h"
#include "windows/savetarget.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// createHeaderFields must run before productionEdit is looked up and before the top line is laid
// out. It fills headerEdits and creates headerToggle.
ProductionHeaderPanel::ProductionHeaderPanel(CueSheetState &state, QWidget *parent)
    : QWidget(parent), fState(state)
{
    auto label = [this] {
        auto *l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        return l;
    };
    reelsLabel = label();
    fpsLabel = label();
    catalogueLabel = label();
    documentLabel = label();
    createRateBox();
    headerPanel = createHeaderFields();
    // The "production" edit is left out of the header grid and placed in the top line instead.
    productionEdit = headerEdits.value(QStringLiteral("production"));
    productionEdit->setPlaceholderText(QStringLiteral("Titel der Produktion"));
    saveProductionButton = new QPushButton(QStringLiteral("Produktion speichern unter \u2026"), this);
    musicTracksButton = new QPushButton(QStringLiteral("Musikspuren \u2026"), this);
    musicTracksButton->setToolTip(QStringLiteral("Die Spuren der Session wählen, die die Musik enthalten"));
    // Stays hidden until showReels finds a Pro Tools timeline among the reels.
    musicTracksButton->hide();
    connect(musicTracksButton, &QPushButton::clicked, this, &ProductionHeaderPanel::chooseMusicTracks);
    connect(saveProductionButton, &QPushButton::clicked, this, &ProductionHeaderPanel::saveProductionAs);

    auto *top = new QHBoxLayout;
    top->addWidget(headerToggle);
    top->addWidget(new QLabel(QStringLiteral("Produktion:"), this));
    top->addWidget(productionEdit, 1);
    top->addWidget(saveProductionButton);

    // The sources of the sheet in two columns: EDLs and rate, catalogue and production document.
    auto *sources = new QGridLayout;
    reelsCaption = new QLabel(QStringLiteral("EDL:"), this);
    sources->addWidget(reelsCaption, 0, 0, Qt::AlignTop);
    auto *reels = new QHBoxLayout;
    reels->addWidget(reelsLabel, 1, Qt::AlignTop);
    reels->addWidget(musicTracksButton, 0, Qt::AlignTop);
    sources->addLayout(reels, 0, 1, Qt::AlignTop);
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

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(headerPanel);
    layout->addLayout(sources);

    // Keeps the document label in step with the file's state and the catalogue label in step with
    // the editing state.
    connect(&fState.production(), &ProductionFile::stateChanged, this,
            &ProductionHeaderPanel::showDocumentState);
    connect(&fState, &CueSheetState::editingChanged, this, &ProductionHeaderPanel::showCatalogueState);
    showDocumentState();
    showCatalogueState();
}

void ProductionHeaderPanel::createRateBox()
{
    rateBox = new QComboBox(this);
    rateBox->setObjectName(QStringLiteral("rateBox"));
    // The first entry's data "" stands for each EDL's own rate. Every other entry carries its rate
    // text as data, which lets showChosenRate find the stored rate with findData.
    rateBox->addItem(QStringLiteral("Aus der Datei"), QString());
    for (const char *rate : {"23.976", "24", "25", "29.97", "30", "50", "59.94", "60"})
        rateBox->addItem(QString::fromLatin1(rate), QString::fromLatin1(rate));
    rateBox->setToolTip(QStringLiteral("Bildrate, mit der die EDLs dieser Produktion gelesen werden; "
                                       "\u201EAus der Datei\u201C nimmt die Bildrate jeder EDL "
                                       "(29.97 DF bei DROP FRAME, sonst 25)"));
    // activated fires only on a user's choice, so setCurrentIndex in showChosenRate never writes
    // the document.
    connect(rateBox, &QComboBox::activated, this,
            [this](int index) { chooseRate(rateBox->itemData(index).toString()); });
}

QWidget *ProductionHeaderPanel::createHeaderFields()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // Counts only the fields placed in the grid. Field number 4 goes to row 4/3 = 1, with its
    // caption in column (4%3)*2 = 2 and its edit in column 3.
    int place = 0;
    for (const QString &key : tarvello::ProductionHeaderKeys()) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(key);
        headerEdits.insert(key, edit);
        // Each keystroke updates the header in memory and marks the document changed. Text set by
        // showHeader is ignored because fFillingHeader is set then.
        connect(edit, &QLineEdit::textChanged, this, [this, key](const QString &text) {
            if (fFillingHeader)
                return;
            tarvello::SetProductionHeaderValue(fState.production().edit().header, key, text.trimmed());
            fState.production().changed();
        });
        // The document is written to its file only when a field is left and something is unsaved.
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (fState.production().unsaved())
                fState.production().write();
        });
        if (key == QLatin1String("production"))
            continue; // shown in the top line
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
    // Folding hides the whole header grid and turns the arrow to point right.
    connect(headerToggle, &QToolButton::toggled, this, [this, panel](bool open) {
        panel->setVisible(open);
        headerToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    return panel;
}

void ProductionHeaderPanel::showSources(const QList<tarvello::MusicTimeline> &timelines,
                                        const tarvello::CueSheetInputs &inputs)
{
    // A chooser still open lists the tracks of the reels shown before.
    if (musicTrackDialog)
        musicTrackDialog->reject();
    // Order matters: the production document is opened for the current EDLs before showHeader and
    // showChosenRate read its header and rate.
    const bool edlsOnly = showReels(timelines, inputs.fps);
    reelsLabel->setText(inputs.reels.join(QStringLiteral(", ")));
    fState.production().open(fState.edlPaths(), inputs.production);
    showHeader();
    showChosenRate(edlsOnly);
}

bool ProductionHeaderPanel::showReels(const QList<tarvello::MusicTimeline> &timelines, const QString &fps)
{
    fFps = fps;
    QStringList warnings;
    // Starts false when there are no timelines, so the rate box is disabled while nothing is
    // loaded. Any format other than "edl" clears it.
    bool edlsOnly = !timelines.isEmpty();
    bool sessions = false;
    for (const tarvello::MusicTimeline &timeline : timelines) {
        for (const tarvello::TimelineWarning &warning : timeline.warnings)
            warnings.append(QFileInfo(timeline.file).fileName() + QStringLiteral(": ") +
                            tarvello::TimelineWarningText(warning));
        edlsOnly = edlsOnly && timeline.format == QLatin1String("edl");
        sessions = sessions || timeline.format == QLatin1String("protools");
    }
    // A sheet of editors' timelines names them as such, not as EDLs.
    reelsCaption->setText(edlsOnly || timelines.isEmpty() ? QStringLiteral("EDL:")
                                                          : QStringLiteral("Dateien:"));
    // Where an EDL contradicts the rate, the user sees it beside the rate the lengths were computed at.
    warnings.prepend(fps.isEmpty() ? QString() : fps + QStringLiteral(" fps"));
    fpsLabel->setText(warnings.join(u'\n'));
    musicTracksButton->setVisible(sessions);
    return edlsOnly;
}

void ProductionHeaderPanel::chooseMusicTracks()
{
    RunCommand(fState.prompts(), this, [this] {
        QList<SessionTracks> sessions;
        // Each session's tracks are read with the music-track patterns stored in the production
        // document.
        const tarvello::ProToolsTrackChoice choice{fState.production().document().musicTracks};
        for (const QString &path : fState.sessionPaths())
            sessions.append({path, tarvello::ReadProToolsTracksFile(path, choice)});
        // Without sessions no chooser is opened.
        if (sessions.isEmpty())
            return;
        // A chooser that is still open is deleted before the new one replaces it; the QPointer is
        // already null if that chooser closed itself.
        delete musicTrackDialog;
        auto *dialog = new MusicTrackDialog(sessions, this);
        musicTrackDialog = dialog;
        // Deletes itself on close, which nulls musicTrackDialog.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, this, [this, dialog] {
            fState.setMusicTracks(dialog->tickedPatterns());
            // The reels are shown again with the rate from the last showSources, because setting
            // the music tracks changes the timelines.
            showReels(fState.timelines(), fFps);
        });
        dialog->open();
    });
}

void ProductionHeaderPanel::showHeader()
{
    // Keeps the textChanged handlers from writing each filled value back into the document.
    fFillingHeader = true;
    for (auto it = headerEdits.cbegin(); it != headerEdits.cend(); ++it)
        it.value()->setText(tarvello::ProductionHeaderValue(fState.production().document().header, it.key()));
    fFillingHeader = false;
}

void ProductionHeaderPanel::showChosenRate(bool edlsOnly)
{
    // The document keeps the rate as this program wrote it ("29.97 DF") or as typed ("29,97").
    // A rate nobody can read leaves the EDLs at their own (see ProductionFrameRate), and the box says so.
    const QString chosen = tarvello::UsableStoredFrameRate(fState.production().document().fps);
    // A stored rate that is not among the items is appended once; later calls find it with
    // findData.
    int index = rateBox->findData(chosen);
    if (index < 0) {
        rateBox->addItem(chosen, chosen);
        index = rateBox->count() - 1;
    }
    rateBox->setCurrentIndex(index);
    // A production rate applies only when every reel is an EDL, so otherwise the box is disabled.
    rateBox->setEnabled(edlsOnly);
}

void ProductionHeaderPanel::chooseRate(const QString &rate)
{
    // Choosing the rate that is already stored neither rewrites the document nor emits rateChosen.
    if (tarvello::StoredFrameRateNumber(fState.production().document().fps) == rate)
        return;
    fState.production().edit().fps = rate;
    // The choice is written at once, then announced so the sheet can be built at the new rate.
    fState.production().write();
    emit rateChosen(rate);
}

void ProductionHeaderPanel::saveProductionAs()
{
    RunCommand(fState.prompts(), this, [this] {
        const QStringList edls = fState.edlPaths();
        // Without EDLs there is nothing to save beside and no path to suggest.
        if (edls.isEmpty())
            return;
        const ProductionFile &file = fState.production();
        // The first save suggests a default path derived from the first EDL; after that, the
        // file's current path is suggested.
        const QString suggested =
            file.path().isEmpty() ? tarvello::DefaultProductionDocumentPath(edls.first()) : file.path();
        const QStringList inputs = edls + QStringList{fState.cataloguePath()} + fState.mediaFilesRead();
        const QString path = ChooseSaveTarget(fState.prompts(), this, suggested,
                                              QStringLiteral("Produktionsdokument (*.json)"), inputs);
        if (!path.isEmpty())
            fState.production().saveAs(path);
    });
}

void ProductionHeaderPanel::showDocumentState()
{
    documentLabel->setText(fState.production().stateText());
    // Red while the production file reports a problem.
    documentLabel->setStyleSheet(fState.production().hasProblem() ? QStringLiteral("color: #b00020")
                                                                  : QString());
}

void ProductionHeaderPanel::showCatalogueState()
{
    const QString path = QDir::toNativeSeparators(fState.cataloguePath());
    // Without a catalogue the label keeps its path and states that works data are neither shown
    // nor stored.
    catalogueLabel->setText(fState.catalogue() ? path
                                               : QStringLiteral("nicht verf\u00FCgbar (%1): Werkdaten werden "
                                                                "weder gezeigt noch gespeichert")
                                                     .arg(path));
}
