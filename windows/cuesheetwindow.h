#pragma once

#include "check/edlcheck.h"
#include "cuesheet/audiotags.h"
#include "cuesheet/cuesheet.h"
#include "cuesheet/productiondocument.h"
#include "cuesheet/workscatalogue.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class Prompts;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;
class QToolButton;
class CueSheetModel;
class CueSheetPartiesEditor;
class WorkTotalsModel;

/// The cue-sheet window "Musikfolge": the production's header, the reels (EDLs) it covers and the frame
/// rate they were read at, one row per cue of their music timelines with the works data of the catalogue,
/// the totals per work, the rights holders and filing warnings ("Hinweise") of the selected cue, reading
/// tags from media folders into the catalogue on a worker thread, and the exports as comma text, workbook
/// and PDF. Works data typed here are stored in the catalogue at once; when the catalogue cannot be opened
/// the window shows the cues without works data and stores nothing. What belongs to this production only
/// (the header, each cue's own usage, clips declared music or not, merged works) is kept in its
/// production document, written at every change.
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
    QString cataloguePath() const { return fCataloguePath; }

    /// For tests: answers the media-folder question instead of a dialog.
    void setFolderChooser(FolderChooser chooser) { fChooseFolder = std::move(chooser); }
    /// For tests: called on the worker thread after each file whose tags were read (done of total).
    void setTagReadHook(std::function<void(int done, int total)> hook) { fTagReadHook = std::move(hook); }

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
    const tarvello::ProductionDocument &production() const { return fDocument; }
    QString productionPath() const { return fDocumentPath; }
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

    bool tagReadingRunning() const { return fTagThread != nullptr; }
    /// "Abbrechen": stops reading tags after the file being read; what was read stays. May be called
    /// from any thread.
    void cancelTagReading();
    /// Whether the reading under way was told to stop (safe to ask from any thread).
    bool tagReadingCancelled() const;
    /// Whether works data can be edited (the catalogue is open).
    bool catalogueWritable() const { return fCatalogue != nullptr; }
    QStringList mediaFolders() const { return fMediaFolders; }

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

    CueSheetModel *cueModel = nullptr;
    WorkTotalsModel *worksModel = nullptr;
    QLineEdit *productionEdit = nullptr; ///< the header's "production"
    QMap<QString, QLineEdit *> headerEdits; ///< by ProductionHeaderKeys()
    QToolButton *headerToggle = nullptr;
    QWidget *headerPanel = nullptr;
    QLabel *documentLabel = nullptr;
    QPushButton *saveProductionButton = nullptr;
    CueSheetPartiesEditor *partiesEditor = nullptr;
    QLabel *hintsLabel = nullptr;
    QListWidget *hintsList = nullptr;
    QPushButton *notMusicButton = nullptr;
    QPushButton *sameWorkButton = nullptr;
    QPushButton *separateButton = nullptr;
    QListWidget *notMusicList = nullptr; ///< clips not listed as music
    QPushButton *isMusicButton = nullptr;
    QWidget *sidePanel = nullptr;
    QProgressBar *tagProgress = nullptr;
    QPushButton *cancelTagsButton = nullptr;
    QLabel *reelsLabel = nullptr;
    QLabel *fpsLabel = nullptr; ///< the rate the reels were read at, with what the reels say against it
    /// The rate the EDLs are read at: "Aus der Datei" (each EDL's own), or one chosen for the production,
    /// kept in its production document. Timelines of other formats are read at their own rate only.
    QComboBox *rateBox = nullptr;
    QLabel *catalogueLabel = nullptr;
    QTableView *cueView = nullptr;
    QTableView *worksView = nullptr;
    QLabel *mediaLabel = nullptr;
    QPushButton *mediaButton = nullptr;
    QPushButton *readTagsButton = nullptr;
    QPushButton *importCatalogueButton = nullptr;
    QPushButton *exportCatalogueButton = nullptr;
    QPushButton *csvButton = nullptr;
    QPushButton *xlsxButton = nullptr;
    QPushButton *pdfButton = nullptr;

    /// The EDLs the sheet was built from, as given to showSheet.
    QStringList edlPaths() const { return fEdlPaths; }
    /// The rate chosen in rateBox, as shown there ("" for each EDL's own), stored in the production
    /// document: the rate box's user choice, also for tests.
    void chooseRate(const QString &rate);

  signals:
    /// The user chose the rate the EDLs are read at ("" for their own): the owner reads them again at it
    /// and shows the sheet anew.
    void rateChosen(const QString &rate);

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    using Saver = bool (*)(const tarvello::CueSheet &, const QString &, QString *);
    struct TagJob;
    void createHeader();
    void createTables();
    void createSidePanel();
    void createButtons();
    QWidget *createHeaderPanel();
    /// Reads the production document beside the first EDL (or starts a new one).
    void openProduction(const QString &production);
    /// Shows the production document's rate in rateBox.
    void showChosenRate(bool edlsOnly);
    /// Writes the document; a failure is reported and the input stays in the window.
    void saveProduction();
    void showDocumentState();
    /// Finds works in the catalogue; empty while no catalogue is open.
    tarvello::WorkLookup catalogueLookup() const;
    /// The clip a row stands for: its first use's clip name, else its title.
    static QString clipOf(const tarvello::CueSheetRow &row);
    /// The title the catalogue knows a clip of the timelines by (its uses' title); clip itself when none.
    QString titleOfClip(const QString &clip) const;
    void usageChosen(int row, tarvello::MusicUsage usage);
    void selectionChanged();
    void showHints();
    /// Lists the names of the audio the sheet leaves out (fNotMusic) for declaring them music.
    void fillNotMusicList();
    void showSameWorkMenu();
    void showCueMenu(const QPoint &position);
    /// Stores the rights holders or the ISWC typed in the editor, then shows them in the sheet.
    bool storeParties(const QString &title, const QList<tarvello::RightsHolder> &parties);
    /// The files no export may replace: the EDLs, the catalogue, the audio files read, the document.
    QStringList inputFiles() const;
    void tagsRead();
    /// Cancels reading tags and waits until the worker has finished.
    void stopTagReading();
    void openCatalogue();
    /// Closes the catalogue after an error: the sheet stays, editing ends, the user is told.
    void catalogueFailed(const QString &message);
    void fillSheet();
    /// Shows the stored works data of title in every row of it and in the totals.
    void refreshWork(const QString &title);
    bool storeTypedValue(const QString &title, tarvello::WorkField field, const QString &value);
    void updateCatalogueState();
    void save(const QString &nameSuffix, const QString &filter, Saver saver);

    Prompts &fPrompts;
    QString fCataloguePath;
    std::unique_ptr<tarvello::WorksCatalogue> fCatalogue;
    FolderChooser fChooseFolder;
    QStringList fEdlPaths;
    QList<tarvello::MusicTimeline> fTimelines;
    bool fWithoutFrames = true;
    QStringList fReels;
    QString fFps;
    QList<tarvello::NotMusicUse> fNotMusic; ///< the audio the sheet leaves out, as BuildProductionSheet gives it
    QStringList fReadingWarnings; ///< what reading the reels told (CueSheet::warnings), shown under the cues' hints
    tarvello::ProductionDocument fDocument;
    QString fDocumentPath;
    bool fDocumentWritable = false; ///< false for a refused document: nothing is written over it
    bool fDocumentUnsaved = false;
    bool fFillingHeader = false;
    QThread *fTagThread = nullptr;
    std::shared_ptr<TagJob> fTagJob;
    std::function<void(int, int)> fTagReadHook;
    QStringList fMediaFolders;
    QStringList fMediaFilesRead; ///< audio files whose tags were read: no export may replace them
};
