#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class CueSheetState;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

/// The media row of the cue-sheet window: the media folders to look for the cues' audio files in, and
/// "Tags lesen". The audio files (the file the edit names, else found under the media folders) are read
/// on a worker thread, which stores their tags through its own connection to the catalogue, file by file;
/// the row shows the progress and "Abbrechen" stops the worker after the file being read.
class CueSheetTagReader : public QWidget
{
    Q_OBJECT

public:
    /// Asks for a folder (starting at start); "" when cancelled.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &start)>;

    /// Folders are chosen with QFileDialog.
    explicit CueSheetTagReader(CueSheetState &state, QWidget *parent = nullptr);
    ~CueSheetTagReader() override;

    /// For tests: answers the media-folder question instead of a dialog.
    void setFolderChooser(FolderChooser chooser) { fChooseFolder = std::move(chooser); }
    /// For tests: called on the worker thread after each file whose tags were read (done of total).
    void setTagReadHook(std::function<void(int done, int total)> hook) { fHook = std::move(hook); }

    QStringList mediaFolders() const { return fMediaFolders; }
    /// "Medienordner hinzufügen …": adds a media folder to look for the audio files in.
    void chooseMediaFolder();
    /// "Tags lesen": reads the tags of the cues' audio files into the catalogue on the worker thread;
    /// then the sheet is shown anew (readingFinished) and the user told what was read and what was not.
    void readTags();
    bool running() const { return fThread != nullptr; }
    /// Stops reading after the file being read; what was read stays. May be called from any thread.
    void cancel();
    /// Whether the reading under way was told to stop (safe to ask from any thread).
    bool cancelled() const;
    /// Cancels reading and waits until the worker has finished; no message is shown.
    void stopAndWait();

    QLabel *mediaLabel = nullptr;
    QPushButton *mediaButton = nullptr;
    QPushButton *readTagsButton = nullptr;
    QProgressBar *tagProgress = nullptr;
    QPushButton *cancelTagsButton = nullptr;

signals:
    /// The worker has finished and its tags are in the catalogue: the sheet is shown anew.
    void readingFinished();

private:
    struct Job;
    void finished();
    void showButtons();

    CueSheetState &fState;
    FolderChooser fChooseFolder;
    std::function<void(int, int)> fHook;
    QStringList fMediaFolders;
    QThread *fThread = nullptr;
    std::shared_ptr<Job> fJob;
};
