// The cue-sheet window's tag reading: the audio files of the cues (the file the edit names, else found
// under the media folders) are read on a worker thread, which stores their tags through its own
// connection to the catalogue, file by file; the window shows the progress and can stop it after the
// file being read.

#include "windows/cuesheetwindow.h"

#include "base/errors.h"
#include "cuesheet/productionsheet.h"
#include "widgets/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

namespace {

// A tag-read report can name thousands of files; the box shows this many lines and counts the rest.
constexpr qsizetype kShownReportLines = 25;

} // namespace

/// One run of tag reading: what the worker reads, and what it found (read by the window only after the
/// worker has finished).
struct CueSheetWindow::TagJob {
    std::atomic_bool cancel{false};
    QString cataloguePath;
    QStringList folders;
    QList<tarvello::ClipMedia> clips;
    std::function<void(int, int)> hook;

    tarvello::TagReadReport report;
    QString error;

    void run(CueSheetWindow *window)
    {
        try {
            tarvello::WorksCatalogue catalogue(cataloguePath);
            const tarvello::MediaFolders media(folders);
            report =
                tarvello::ReadTagsIntoCatalogue(catalogue, clips, media, [this, window](int done, int total) {
                    if (done > 0) {
                        QMetaObject::invokeMethod(
                            window, [window, done] { window->tagProgress->setValue(done); },
                            Qt::QueuedConnection);
                        if (hook)
                            hook(done, total);
                    }
                    return !cancel;
                });
        } catch (const tarvello::Error &e) {
            error = e.message();
        }
    }
};

void CueSheetWindow::chooseMediaFolder()
{
    const QString start = !fMediaFolders.isEmpty() ? fMediaFolders.last()
                          : !fEdlPaths.isEmpty()   ? QFileInfo(fEdlPaths.first()).absolutePath()
                                                   : QString();
    const QString folder = fChooseFolder ? fChooseFolder(this, start) : QString();
    if (folder.isEmpty())
        return;
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    if (!fMediaFolders.contains(absolute))
        fMediaFolders.append(absolute);
    QStringList shown;
    for (const QString &f : fMediaFolders)
        shown.append(QDir::toNativeSeparators(f));
    mediaLabel->setText(shown.join(QStringLiteral("; ")));
}

void CueSheetWindow::readTags()
{
    RunCommand(fPrompts, this, [this] {
        if (!fCatalogue || fTagThread)
            return;
        auto job = std::make_shared<TagJob>();
        // Each cue's clip once, with the media file the edit names for it.
        job->clips = tarvello::ProductionClipMedia(fTimelines, fDocument, catalogueLookup());
        const bool namedFiles =
            std::any_of(job->clips.cbegin(), job->clips.cend(),
                        [](const tarvello::ClipMedia &c) { return !c.mediaPath.isEmpty(); });
        // Without a media folder only the files the edit names can be read.
        if (fMediaFolders.isEmpty())
            chooseMediaFolder();
        if (fMediaFolders.isEmpty() && !namedFiles)
            return;
        job->cataloguePath = fCataloguePath;
        job->folders = fMediaFolders;
        job->hook = fTagReadHook;
        fTagJob = job;
        fTagThread = QThread::create([job, this] { job->run(this); });
        connect(fTagThread, &QThread::finished, this, &CueSheetWindow::tagsRead);
        tagProgress->setRange(0, int(job->clips.size()));
        tagProgress->setValue(0);
        tagProgress->setVisible(true);
        cancelTagsButton->setVisible(true);
        cancelTagsButton->setEnabled(true);
        for (QPushButton *b : {readTagsButton, mediaButton, importCatalogueButton})
            b->setEnabled(false);
        selectionChanged(); // the rights holders are not edited while the worker writes
        fTagThread->start();
    });
}

void CueSheetWindow::cancelTagReading()
{
    if (fTagJob)
        fTagJob->cancel = true;
}

bool CueSheetWindow::tagReadingCancelled() const
{
    const std::shared_ptr<TagJob> job = fTagJob;
    return job && job->cancel;
}

void CueSheetWindow::stopTagReading()
{
    if (!fTagThread)
        return;
    fTagJob->cancel = true;
    fTagThread->wait();
    for (const tarvello::TagReadReport::Read &read : std::as_const(fTagJob->report.read))
        if (!fMediaFilesRead.contains(read.file))
            fMediaFilesRead.append(read.file);
    delete fTagThread;
    fTagThread = nullptr;
    fTagJob.reset();
    tagProgress->setVisible(false);
    cancelTagsButton->setVisible(false);
}

void CueSheetWindow::tagsRead()
{
    if (!fTagThread)
        return; // the window was closed while reading: stopTagReading took the results
    fTagThread->wait();
    fTagThread->deleteLater();
    fTagThread = nullptr;
    const std::shared_ptr<TagJob> job = std::move(fTagJob);
    tagProgress->setVisible(false);
    cancelTagsButton->setVisible(false);
    mediaButton->setEnabled(true);
    updateCatalogueState();

    const tarvello::TagReadReport &report = job->report;
    for (const tarvello::TagReadReport::Read &read : report.read)
        if (!fMediaFilesRead.contains(read.file))
            fMediaFilesRead.append(read.file);
    fillSheet();
    if (!job->error.isEmpty()) {
        fPrompts.error(this, WithFullStop(job->error));
        return;
    }
    qsizetype filled = 0;
    for (const tarvello::TagReadReport::Read &read : report.read)
        filled += read.outcome.filled.size();
    QString text = QStringLiteral("Tags aus %1 von %2 Audiodateien gelesen, %3 Werte \u00FCbernommen.")
                       .arg(report.read.size())
                       .arg(job->clips.size())
                       .arg(filled);
    if (report.cancelled)
        text.prepend(QStringLiteral("Tags lesen abgebrochen. "));
    QStringList lines = tarvello::DescribeTagReadReport(report);
    if (lines.size() > kShownReportLines) {
        const qsizetype more = lines.size() - kShownReportLines;
        lines.resize(kShownReportLines);
        lines.append(QStringLiteral("\u2026 und %1 weitere").arg(more));
    }
    if (!lines.isEmpty())
        text += QStringLiteral("\n\n") + lines.join(u'\n');
    fPrompts.message(this, text);
}
