#pragma once

#include "check/edlcheck.h"
#include "cuesheet/cuesheet.h"
#include "cuesheet/workscatalogue.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class CueSheetModel;
class WorkTotalsModel;

/// The cue-sheet window "Musikfolge": the production, the reels (EDLs) it covers and the frame rate they
/// were read at, one row per cue of their music timelines with the works data of the catalogue, the totals per work, reading tags from
/// media folders into the catalogue, and the exports as comma text, workbook and PDF. Works data typed
/// here are stored in the catalogue at once; when the catalogue cannot be opened the window shows the cues
/// without works data and stores nothing.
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

    /// Builds the sheet from the music timelines of the EDLs at edlPaths (their cues and the totals per
    /// work, lengths as minutes:seconds when withoutFrames) and shows it. Opens the catalogue first when it
    /// is not open; a catalogue that cannot be opened is reported once per call and the sheet is shown
    /// without works data.
    void showSheet(const QList<tarvello::MusicTimeline> &timelines, const QStringList &edlPaths,
                   bool withoutFrames = true);
    /// showSheet on the timelines a check read (the check reads each EDL's timeline once).
    void showSheet(const tarvello::CheckReport &report, const QStringList &edlPaths)
    {
        showSheet(report.timelines, edlPaths, report.withoutFrames);
    }

    /// The sheet as shown: production as edited, rows with their works data and usage.
    tarvello::CueSheet sheet() const;
    /// Whether works data can be edited (the catalogue is open).
    bool catalogueWritable() const { return fCatalogue != nullptr; }
    QStringList mediaFolders() const { return fMediaFolders; }

    /// "Ordner hinzufügen …": adds a media folder to look for the audio files in.
    void chooseMediaFolder();
    /// "Tags lesen": reads the tags of the cues' audio files under the media folders into the catalogue,
    /// shows the new works data and tells the user what was read and what was not.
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
    QLineEdit *productionEdit = nullptr;
    QLabel *reelsLabel = nullptr;
    QLabel *fpsLabel = nullptr;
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

  private:
    using Saver = bool (*)(const tarvello::CueSheet &, const QString &, QString *);
    void createHeader();
    void createTables();
    void createButtons();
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
    QStringList fReels;
    QList<tarvello::CueSheetInput> fCues;
    QList<tarvello::CueSheetWork> fWorks;
    QString fFps;
    QStringList fMediaFolders;
    QStringList fMediaFilesRead; ///< audio files whose tags were read: no export may replace them
};
