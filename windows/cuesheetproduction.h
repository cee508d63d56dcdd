#pragma once

#include "cuesheet/cuesheet.h"
#include "timeline/musictimeline.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class CueSheetState;
class MusicTrackDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

/// The top of the cue-sheet window: the production's title with "Produktion speichern unter …", the
/// production header (three fields a line, folded away by its toggle), and the sources of the sheet: the
/// reels (EDLs) and the rate they are read at, the works catalogue and the production document. Header
/// fields typed here go into the production document and are written when a field is left.
class ProductionHeaderPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ProductionHeaderPanel(CueSheetState &state, QWidget *parent = nullptr);

    /// Shows the reels with their rate and what the timelines say against it, opens the production
    /// document beside the first EDL (the inputs' production names a new one) and shows its header and rate.
    void showSources(const QList<tarvello::MusicTimeline> &timelines, const tarvello::CueSheetInputs &inputs);
    /// Shows the reels' names and what reading them told; "Musikspuren …" where a reel is a session.
    /// Returns whether every reel is an EDL.
    bool showReels(const QList<tarvello::MusicTimeline> &timelines, const QString &fps);
    /// "Musikspuren …": opens the chooser of the sessions' music tracks (musicTrackDialog); its "OK"
    /// stores the ticked tracks in the production document and builds the sheet anew.
    void chooseMusicTracks();

    /// The rate chosen in rateBox ("" for each EDL's own), stored in the production document; emits
    /// rateChosen when it differs from the stored one.
    void chooseRate(const QString &rate);
    /// "Produktion speichern unter …": writes the document to a file the user chooses, which from then on
    /// takes every change.
    void saveProductionAs();

    QLineEdit *productionEdit = nullptr;    ///< the header's "production"
    QMap<QString, QLineEdit *> headerEdits; ///< by ProductionHeaderKeys()
    QToolButton *headerToggle = nullptr;
    QWidget *headerPanel = nullptr;
    QLabel *documentLabel = nullptr;
    QPushButton *saveProductionButton = nullptr;
    QLabel *reelsCaption = nullptr; ///< "EDL:" over EDLs only, "Dateien:" where a timeline is among them
    QLabel *reelsLabel = nullptr;
    QPushButton *musicTracksButton = nullptr; ///< shown where a reel is a DAW session's text
    /// The chooser while it is open; null once it is closed and deleted (also while the panel itself is
    /// deleted with it, so nothing of the panel is touched then).
    QPointer<MusicTrackDialog> musicTrackDialog;
    QLabel *fpsLabel = nullptr; ///< the rate the reels were read at, with what the reels say against it
    /// "Aus der Datei" (each EDL's own rate) or one chosen for the production. Timelines of other formats
    /// are read at their own rate only.
    QComboBox *rateBox = nullptr;
    QLabel *catalogueLabel = nullptr;

signals:
    /// The user chose the rate the EDLs are read at ("" for their own).
    void rateChosen(const QString &rate);

private:
    QWidget *createHeaderFields();
    void createRateBox();
    void showHeader();
    void showChosenRate(bool edlsOnly);
    void showDocumentState();
    void showCatalogueState();

    CueSheetState &fState;
    bool fFillingHeader = false;
    QString fFps; ///< the rate shown beside the reels' warnings
};
