#pragma once

#include "check/edlcheck.h"
#include "cuesheet/cuesheet.h"
#include "cuesheet/productiondocument.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>

class Prompts;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;
class CueSheetFiles;
class CueSheetModel;
class CueSheetPartiesEditor;
class CueSheetState;
class CueSheetTagReader;
class ProductionHeaderPanel;
class WorkPanel;
class WorkTotalsModel;

/// The cue-sheet window "Musikfolge": the production's header, the reels (EDLs) it covers and the frame
/// rate they were read at, one row per cue of their music timelines with the works data of the catalogue,
/// the totals per work, the rights holders and filing warnings ("Hinweise") of the selected cue, reading
/// tags from media folders into the catalogue on a worker thread, and the exports as comma text, workbook
/// and PDF. The window lays out its parts, each a room of its own over the shared CueSheetState (the
/// timelines, the catalogue, the production document and the table models): the production header
/// (ProductionHeaderPanel), the selected cue's work (WorkPanel), the tag reading (CueSheetTagReader) and
/// the files (CueSheetFiles). It shows the sheet anew whenever the state or a part says it changed.
class CueSheetWindow : public QWidget
{
    Q_OBJECT

public:
    /// Asks for a folder (starting at start); "" when cancelled.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &start)>;

    /// cataloguePath "" takes cataloguePathFromEnvironment(). Folders are chosen with QFileDialog.
    explicit CueSheetWindow(Prompts &prompts, const QString &cataloguePath = {}, QWidget *parent = nullptr);
    ~CueSheetWindow() override;

    /// TARVELLO_CATALOGUE when set, else the catalogue in the user's data folder.
    static QString cataloguePathFromEnvironment();
    QString cataloguePath() const;

    /// For tests: answers the media-folder question instead of a dialog.
    void setFolderChooser(FolderChooser chooser);
    /// For tests: called on the worker thread after each file whose tags were read (done of total).
    void setTagReadHook(std::function<void(int done, int total)> hook);

    /// Builds the sheet from the music timelines of the EDLs at edlPaths (their cues and the totals per
    /// work, lengths as minutes:seconds when withoutFrames) and shows it. Reads the production document
    /// beside the first EDL (a document it cannot read is reported and from then on left alone). Opens the
    /// catalogue first when it is not open; a catalogue that cannot be opened is reported once per call and
    /// the sheet is shown without works data.
    void showSheet(const QList<tarvello::MusicTimeline> &timelines, const QStringList &edlPaths,
                   bool withoutFrames = true);
    /// showSheet on the timelines a check read (the check reads each EDL's timeline once).
    void showSheet(const tarvello::CheckReport &report, const QStringList &edlPaths)
    {
        showSheet(report.timelines, edlPaths, report.withoutFrames);
    }

    /// The sheet as shown: production as edited, rows with their works data and usage.
    tarvello::CueSheet sheet() const;
    /// The production document as the window keeps it, and the file it is written to ("" without EDL).
    const tarvello::ProductionDocument &production() const;
    QString productionPath() const;
    /// "Produktion speichern unter …": writes the document to a file the user chooses, which from then
    /// on takes every change.
    void saveProductionAs();

    /// "Kein Musikwerk" (music false) or "Ist Musik" (music true) for a clip; the sheet is rebuilt.
    void setClipIsMusic(const QString &clip, bool music);
    /// "Gleiches Werk wie …": clip becomes a name of the work of other, in the catalogue and in the
    /// production document's merges; the sheet is rebuilt.
    void joinClipToWork(const QString &clip, const QString &other);
    /// "Werk trennen": undoes joinClipToWork for clip.
    void separateClip(const QString &clip);
    /// The clip of the selected cue; "" when none is selected.
    QString selectedClip() const;
    /// The number of filing warnings over all cues of the sheet.
    int warningCount() const;

    bool tagReadingRunning() const;
    /// "Abbrechen": stops reading tags after the file being read; what was read stays. May be called
    /// from any thread.
    void cancelTagReading();
    /// Whether the reading under way was told to stop (safe to ask from any thread).
    bool tagReadingCancelled() const;
    /// Whether works data can be edited (the catalogue is open).
    bool catalogueWritable() const;
    QStringList mediaFolders() const;

    /// "Ordner hinzufügen …": adds a media folder to look for the audio files in.
    void chooseMediaFolder();
    /// "Tags lesen": reads the tags of the cues' audio files under the media folders into the catalogue
    /// on a worker thread, with a progress bar and "Abbrechen"; then shows the new works data and tells the
    /// user what was read and what was not.
    void readTags();
    void saveAsCsv();
    void saveAsXlsx();
    void saveAsPdf();
    /// "Katalog importieren …": reads a library's metadata (text or XLSX) into the catalogue, all or
    /// nothing, and shows the new works data.
    void importCatalogue();
    /// "Katalog exportieren …": writes the catalogue as text or XLSX, one row per rights holder.
    void exportCatalogue();

    /// The EDLs the sheet was built from, as given to showSheet.
    QStringList edlPaths() const;
    /// The rate chosen in rateBox, as shown there ("" for each EDL's own), stored in the production
    /// document: the rate box's user choice, also for tests.
    void chooseRate(const QString &rate);

    // The parts.
    CueSheetState *state = nullptr;
    ProductionHeaderPanel *productionPart = nullptr;
    WorkPanel *workPanel = nullptr;
    CueSheetTagReader *tagReader = nullptr;
    CueSheetFiles *files = nullptr;

    // The window's own widgets, and those of its parts by name (for tests and screenshots).
    CueSheetModel *cueModel = nullptr;
    WorkTotalsModel *worksModel = nullptr;
    QTableView *cueView = nullptr;
    QTableView *worksView = nullptr;
    QListWidget *notMusicList = nullptr; ///< clips not listed as music
    QPushButton *isMusicButton = nullptr;
    QLineEdit *productionEdit = nullptr;    ///< the header's "production"
    QMap<QString, QLineEdit *> headerEdits; ///< by ProductionHeaderKeys()
    QToolButton *headerToggle = nullptr;
    QWidget *headerPanel = nullptr;
    QLabel *documentLabel = nullptr;
    QPushButton *saveProductionButton = nullptr;
    QLabel *reelsLabel = nullptr;
    QPushButton *musicTracksButton = nullptr; ///< "Musikspuren …", shown where a reel is a DAW session
    QLabel *fpsLabel = nullptr;
    QComboBox *rateBox = nullptr;
    QLabel *catalogueLabel = nullptr;
    CueSheetPartiesEditor *partiesEditor = nullptr;
    QLabel *hintsLabel = nullptr;
    QListWidget *hintsList = nullptr;
    QPushButton *notMusicButton = nullptr;
    QPushButton *sameWorkButton = nullptr;
    QPushButton *separateButton = nullptr;
    QWidget *sidePanel = nullptr;
    QLabel *mediaLabel = nullptr;
    QPushButton *mediaButton = nullptr;
    QPushButton *readTagsButton = nullptr;
    QProgressBar *tagProgress = nullptr;
    QPushButton *cancelTagsButton = nullptr;
    QPushButton *importCatalogueButton = nullptr;
    QPushButton *exportCatalogueButton = nullptr;
    QPushButton *csvButton = nullptr;
    QPushButton *xlsxButton = nullptr;
    QPushButton *pdfButton = nullptr;

signals:
    /// The user chose the rate the EDLs are read at ("" for their own): the owner reads them again at it
    /// and shows the sheet anew.
    void rateChosen(const QString &rate);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createParts(Prompts &prompts, const QString &cataloguePath);
    void createTables();
    void layOut();
    /// Builds the sheet anew and selects the cue of the clip selected before.
    void fillSheet();
    void showSelectedCue();
    /// Lists the names of the audio the sheet leaves out for declaring them music.
    void fillNotMusicList();
};
