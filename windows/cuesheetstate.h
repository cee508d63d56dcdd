#pragma once

#include "cuesheet/cuesheet.h"
#include "cuesheet/notmusic.h"
#include "cuesheet/workscatalogue.h"
#include "timeline/musictimeline.h"

#include <QObject>
#include <QStringList>

#include <memory>

class CueSheetModel;
class ProductionFile;
class Prompts;
class QWidget;
class WorkTotalsModel;

/// What the parts of the cue-sheet window share: the music timelines the sheet is built from, the works
/// catalogue, the production document, the audio files whose tags were read, and the two table models
/// that show the sheet (one row per cue, the totals per work). Works data typed into the models are
/// stored in the catalogue at once; when the catalogue cannot be opened the sheet shows the cues without
/// works data and nothing is stored. Changes that need the sheet built anew end in sheetChanged(), which
/// the window answers with rebuild(); failures are reported through the prompts over dialogParent.
class CueSheetState : public QObject
{
    Q_OBJECT

public:
    CueSheetState(Prompts &prompts, const QString &cataloguePath, QWidget *dialogParent);
    ~CueSheetState() override;

    Prompts &prompts() const { return fPrompts; }
    QWidget *dialogParent() const { return fDialogParent; }
    CueSheetModel *cueModel() const { return fCueModel; }
    WorkTotalsModel *worksModel() const { return fWorksModel; }
    ProductionFile &production() const { return *fProduction; }

    /// The timelines the sheet is built from, the EDLs they were read from, lengths as minutes:seconds
    /// when withoutFrames.
    void setTimelines(const QList<tarvello::MusicTimeline> &timelines, const QStringList &edlPaths,
                      bool withoutFrames);
    const QList<tarvello::MusicTimeline> &timelines() const { return fTimelines; }
    QStringList edlPaths() const { return fEdlPaths; }
    /// The reels that are a DAW session's text export, whose music tracks can be chosen.
    QStringList sessionPaths() const;
    /// Reads the sessions among the reels again with the production document's music tracks; a document
    /// without them leaves the reels as they were read. Returns whether a reel was read again; one that
    /// cannot be read is reported and stays as it was.
    bool readSessionsWithChosenTracks();
    /// Stores patterns as the production document's music tracks (empty: the tracks named as music),
    /// reads the sessions again with them and builds the sheet anew.
    void setMusicTracks(const QStringList &patterns);

    QString cataloguePath() const { return fCataloguePath; }
    /// nullptr while no catalogue is open.
    tarvello::WorksCatalogue *catalogue() const { return fCatalogue.get(); }
    /// Opens the catalogue when it is not open; a failure is reported.
    void openCatalogue();
    /// Closes the catalogue after an error: the sheet stays, editing ends, the user is told.
    void catalogueFailed(const QString &message);
    /// Finds works in the catalogue; empty while no catalogue is open.
    tarvello::WorkLookup catalogueLookup() const;
    /// While tags are read the worker writes the catalogue, and nothing else edits works data.
    void setTagReading(bool running);
    bool tagReading() const { return fTagReading; }
    /// Whether works data can be edited: the catalogue is open and no tags are being read.
    bool editable() const { return fCatalogue && !fTagReading; }

    /// Audio files whose tags were read: no export may replace them.
    void addMediaFilesRead(const QStringList &files);
    QStringList mediaFilesRead() const { return fMediaFilesRead; }
    /// The files no export may replace: the EDLs, the catalogue, the audio files read, the document.
    QStringList inputFiles() const;

    /// Builds the sheet from the timelines, the production document and the catalogue into the models.
    void rebuild();
    /// The sheet as shown: the production as edited, rows with their works data and usage.
    tarvello::CueSheet sheet() const;
    /// The names of the audio the sheet leaves out, for declaring them music.
    QStringList notMusicNames() const { return tarvello::NotMusicNames(fNotMusic); }
    /// What reading the reels told, for every cue's hints.
    QList<tarvello::TimelineWarning> readingWarnings() const { return fReadingWarnings; }
    /// The number of filing warnings over all cues.
    int warningCount() const;

    /// Shows the stored works data of title in every row of it.
    void refreshWork(const QString &title);
    /// Stores a value typed for a work; a refused value is reported and false returned.
    bool storeTypedValue(const QString &title, tarvello::WorkField field, const QString &value);
    /// Stores a work's rights holders and shows them in the sheet.
    bool storeParties(const QString &title, const QList<tarvello::RightsHolder> &parties);

    /// The clip a row stands for: its first use's clip name, else its title.
    static QString clipOf(const tarvello::CueSheetRow &row);
    /// The title the catalogue knows a clip of the timelines by (its uses' title); clip itself when none.
    QString titleOfClip(const QString &clip) const;
    /// Whether clip was made a name of another work (here or in the catalogue).
    bool isJoined(const QString &clip) const;
    /// "Kein Musikwerk" (music false) or "Ist Musik" (music true) for a clip.
    void setClipIsMusic(const QString &clip, bool music);
    /// clip becomes a name of the work of other, in the catalogue and in the document's merges.
    void joinClipToWork(const QString &clip, const QString &other);
    /// Undoes joinClipToWork for clip.
    void separateClip(const QString &clip);

signals:
    /// The timelines, the document's choices or the catalogue's works changed: the sheet is built anew.
    void sheetChanged();
    /// The catalogue was opened or closed, or tag reading began or ended: what can be edited changed.
    void editingChanged();
    /// A cue's warnings may have changed.
    void hintsChanged();
    /// Rights holders were stored as typed into the cue table's party columns.
    void partiesTyped(const QString &title, const tarvello::WorkInfo &info);

private:
    void usageChosen(int row, tarvello::MusicUsage usage);
    bool readSessions(const QStringList &patterns);
    void catalogueOpened();

    Prompts &fPrompts;
    QWidget *fDialogParent;
    QString fCataloguePath;
    std::unique_ptr<tarvello::WorksCatalogue> fCatalogue;
    CueSheetModel *fCueModel;
    WorkTotalsModel *fWorksModel;
    ProductionFile *fProduction;
    QList<tarvello::MusicTimeline> fTimelines;
    QStringList fEdlPaths;
    bool fWithoutFrames = true;
    bool fTagReading = false;
    QStringList fReels;
    QString fFps;
    QList<tarvello::NotMusicUse>
        fNotMusic; ///< the audio the sheet leaves out, as BuildProductionSheet gives it
    QList<tarvello::TimelineWarning> fReadingWarnings; ///< what reading the reels told (CueSheet::warnings)
    QStringList fMediaFilesRead;
};
