// The cue-sheet window's tag reading: the audio files of the cues read on a worker thread into the
// catalogue, with progress and "Abbrechen".

#include "windows/cuesheettags.h"

#include "base/errors.h"
#include "cuesheet/productionsheet.h"
#include "widgets/prompts.h"
#include "windows/cuesheetdocument.h"
#include "windows/cuesheetstate.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <atomic>

namespace {

// A tag-read report can name thousands of files; the box shows this many lines and counts the rest.
constexpr qsizetype kShownReportLines = 25;

} // namespace

/// One run of tag reading: what the worker reads, and what it found (read by the row only after the
/// worker has finished).
struct CueSheetTagReader::Job
{
    // Set from the GUI thread and read by the worker in its progress callback, hence atomic.
    std::atomic_bool cancel{false};
    QString cataloguePath;
    QStringList folders;
    QList<tarvello::ClipMedia> clips;
    // Called on the worker thread with done and total, after the progress bar update is queued.
    std::function<void(int, int)> hook;

    // Written by the worker; a thrown error leaves report default and fills error instead.
    tarvello::TagReadReport report;
    QString error;

    // The worker opens its own catalogue from the path rather than using the window's. Progress
    // reaches the bar through a queued call into the bar's thread, and the callback answers false
    // once cancel has been set.
    void run(QProgressBar *progress)
    {
        try {
            tarvello::WorksCatalogue catalogue(cataloguePath);
            const tarvello::MediaFolders media(folders);
            report = tarvello::ReadTagsIntoCatalogue(catalogue, clips, media, [&](int done, int total) {
                if (done > 0) {
                    QMetaObject::invokeMethod(
                        progress, [progress, done] { progress->setValue(done); }, Qt::QueuedConnection);
                    if (hook)
                        hook(done, total);
                }
                return !cancel;
            });
        } catch (const tarvello::Error &e) {
            error = e.message();
        }
    }

    // Lists the files of the report's successful reads, in report order.
    QStringList filesRead() const
    {
        QStringList files;
        for (const tarvello::TagReadReport::Read &read : report.read)
            files.append(read.file);
        return files;
    }
};

// The folder chooser is a std::function member; chooseMediaFolder checks that it is set before
// calling it.
CueSheetTagReader::CueSheetTagReader(CueSheetState &state, QWidget *parent)
    : QWidget(parent), fState(state), fChooseFolder([](QWidget *parent, const QString &start) {
          return QFileDialog::getExistingDirectory(parent, QStringLiteral("Medienordner w\u00E4hlen"), start);
      })
{
    mediaLabel = new QLabel(this);
    mediaLabel->setTextFormat(Qt::PlainText);
    mediaLabel->setWordWrap(true);
    mediaButton = new QPushButton(QStringLiteral("Medienordner hinzuf\u00FCgen \u2026"), this);
    connect(mediaButton, &QPushButton::clicked, this, &CueSheetTagReader::chooseMediaFolder);
    readTagsButton = new QPushButton(QStringLiteral("Tags lesen"), this);
    connect(readTagsButton, &QPushButton::clicked, this, &CueSheetTagReader::readTags);
    cancelTagsButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    // The button is only disabled here; it is hidden when the run ends.
    connect(cancelTagsButton, &QPushButton::clicked, this, [this] {
        cancel();
        cancelTagsButton->setEnabled(false);
    });
    tagProgress = new QProgressBar(this);
    tagProgress->setFormat(QStringLiteral("%v von %m Dateien"));
    tagProgress->setVisible(false);
    cancelTagsButton->setVisible(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Medienordner:"), this));
    layout->addWidget(mediaLabel, 1);
    layout->addWidget(tagProgress);
    layout->addWidget(cancelTagsButton);
    layout->addWidget(mediaButton);
    layout->addWidget(readTagsButton);
    connect(&fState, &CueSheetState::editingChanged, this, &CueSheetTagReader::showButtons);
    showButtons();
}

CueSheetTagReader::~CueSheetTagReader()
{
    stopAndWait();
}

void CueSheetTagReader::showButtons()
{
    // Reading needs an open catalogue and no run in progress; folders can only be added while
    // nothing runs.
    readTagsButton->setEnabled(fState.catalogue() && !running());
    mediaButton->setEnabled(!running());
}

void CueSheetTagReader::chooseMediaFolder()
{
    const QStringList edls = fState.edlPaths();
    // The dialog starts in the last folder chosen, else the first EDL's folder, else with no
    // start.
    const QString start = !fMediaFolders.isEmpty() ? fMediaFolders.last()
                          : !edls.isEmpty()        ? QFileInfo(edls.first()).absolutePath()
                                                   : QString();
    const QString folder = fChooseFolder ? fChooseFolder(window(), start) : QString();
    if (folder.isEmpty())
        return;
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    // Folders are stored as absolute paths, so the same folder picked twice is kept once.
    if (!fMediaFolders.contains(absolute))
        fMediaFolders.append(absolute);
    QStringList shown;
    for (const QString &f : std::as_const(fMediaFolders))
        shown.append(QDir::toNativeSeparators(f));
    mediaLabel->setText(shown.join(QStringLiteral("; ")));
}

void CueSheetTagReader::readTags()
{
    RunCommand(fState.prompts(), window(), [this] {
        // Nothing happens without a catalogue or while a thread exists. The clips are gathered
        // before any folder is asked for. With no folder the chooser opens once; if it yields none
        // and no clip names a file, nothing is read.
        if (!fState.catalogue() || fThread)
            return;
        auto job = std::make_shared<Job>();
        // Each cue's clip once, with the media file the edit names for it.
        job->clips = tarvello::ProductionClipMedia(fState.timelines(), fState.production().document(),
                                                   fState.catalogueLookup());
        const bool namedFiles =
            std::any_of(job->clips.cbegin(), job->clips.cend(),
                        [](const tarvello::ClipMedia &c) { return !c.mediaPath.isEmpty(); });
        // Without a media folder only the files the edit names can be read.
        if (fMediaFolders.isEmpty())
            chooseMediaFolder();
        if (fMediaFolders.isEmpty() && !namedFiles)
            return;
        job->cataloguePath = fState.cataloguePath();
        job->folders = fMediaFolders;
        job->hook = fHook;
        fJob = job;
        // The job is shared by the thread's lambda and fJob, so it outlives whichever lets go
        // first. finished is emitted on the worker thread, and the slot runs on this object's
        // thread.
        fThread = QThread::create([job, progress = tagProgress] { job->run(progress); });
        connect(fThread, &QThread::finished, this, &CueSheetTagReader::finished);
        // The bar counts clips, shown through its "%v von %m" format.
        tagProgress->setRange(0, int(job->clips.size()));
        tagProgress->setValue(0);
        tagProgress->setVisible(true);
        cancelTagsButton->setVisible(true);
        cancelTagsButton->setEnabled(true);
        fState.setTagReading(true); // nothing else edits works data while the worker writes
        fThread->start();
    });
}

void CueSheetTagReader::cancel()
{
    // A copy of the pointer is taken before cancel is set.
    if (const std::shared_ptr<Job> job = fJob)
        job->cancel = true;
}

bool CueSheetTagReader::cancelled() const
{
    const std::shared_ptr<Job> job = fJob;
    return job && job->cancel;
}

// Runs in the destructor: cancels, blocks until the worker ends, records its files and deletes the
// thread at once. A queued finished that arrives later finds fThread empty and returns.
void CueSheetTagReader::stopAndWait()
{
    if (!fThread)
        return;
    fJob->cancel = true;
    fThread->wait();
    fState.addMediaFilesRead(fJob->filesRead());
    delete fThread;
    fThread = nullptr;
    fJob.reset();
    tagProgress->setVisible(false);
    cancelTagsButton->setVisible(false);
}

void CueSheetTagReader::finished()
{
    if (!fThread)
        return; // the window was closed while reading: stopAndWait() took the results
    // wait() makes sure the thread has fully stopped before deleteLater.
    fThread->wait();
    fThread->deleteLater();
    fThread = nullptr;
    // fJob is moved out, so cancelled() reports false from here on.
    const std::shared_ptr<Job> job = std::move(fJob);
    tagProgress->setVisible(false);
    cancelTagsButton->setVisible(false);
    // Files read are recorded even after an error or cancel, and editing is released before any
    // message is shown.
    fState.addMediaFilesRead(job->filesRead());
    fState.setTagReading(false);
    emit readingFinished();
    if (!job->error.isEmpty()) {
        fState.prompts().error(window(), WithFullStop(job->error));
        return;
    }
    const tarvello::TagReadReport &report = job->report;
    qsizetype filled = 0;
    for (const tarvello::TagReadReport::Read &read : report.read)
        filled += read.outcome.filled.size();
    // Example: 30 files read out of 40 clips, with 55 values filled, gives "Tags aus 30 von 40
    // Audiodateien gelesen, 55 Werte übernommen."
    QString text = QStringLiteral("Tags aus %1 von %2 Audiodateien gelesen, %3 Werte \u00FCbernommen.")
                       .arg(report.read.size())
                       .arg(job->clips.size())
                       .arg(filled);
    if (report.cancelled)
        text.prepend(QStringLiteral("Tags lesen abgebrochen. "));
    QStringList lines = tarvello::DescribeTagReadReport(report);
    // Example: 40 lines are cut to 25, followed by "… und 15 weitere".
    if (lines.size() > kShownReportLines) {
        const qsizetype more = lines.size() - kShownReportLines;
        lines.resize(kShownReportLines);
        lines.append(QStringLiteral("\u2026 und %1 weitere").arg(more));
    }
    if (!lines.isEmpty())
        text += QStringLiteral("\n\n") + lines.join(u'\n');
    fState.prompts().message(window(), text);
}
