#include "windows/mainwindow.h"

#include "base/errors.h"
#include "timeline/timelinefile.h"
#include "widgets/prompts.h"
#include "widgets/screenfit.h"
#include "windows/cuesheetwindow.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeData>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <new>

// Files dropped on the main window, and timelines from editing systems (FCP7 XML, FCPXML,
// OpenTimelineIO) and a DAW session's text export: "Zeitleiste öffnen …" and a dropped timeline read the file
// on a worker thread and show its cue sheet. The EDL path ("Öffnen EDL", the listing and the cue table) is
// not involved.

namespace {

bool isEdlUrl(const QUrl &url)
{
    return url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".edl"), Qt::CaseInsensitive);
}

/// A local file (or .fcpxmld folder) that holds a timeline of an editing system, by its content.
bool isTimelineUrl(const QUrl &url)
{
    return url.isLocalFile() &&
           tarvello::TimelineFormatOfFile(url.toLocalFile()) != tarvello::TimelineFormat::Other;
}

/// What reading a timeline on the worker thread gives: the timeline, or the reason there is none.
struct TimelineOutcome
{
    std::shared_ptr<const tarvello::MusicTimeline> timeline;
    QString error;
};

} // namespace

void MainWindow::openTimeline()
{
    RunCommand(fPrompts, this, [this] {
        // The dialog starts where the last timeline was, else where the last EDL was.
        const QString initial = fTimelineDialogFolder.isEmpty() ? fOpenDialogFolder : fTimelineDialogFolder;
        const QString filter = QStringLiteral("Zeitleiste (*.xml *.fcpxml *.otio *.txt);;Alle Dateien (*)");
        const QString path = fPrompts.openFileName(this, initial, filter);
        if (path.isEmpty())
            return;
        fTimelineDialogFolder = QFileInfo(path).absolutePath();
        openTimelineFile(path);
    });
}

void MainWindow::openTimelineFile(const QString &path, const QString &sequence)
{
    const quint64 request = ++fTimelineRequest;
    delete fTimelineWatcher; // the result of an earlier file still being read is not wanted any more
    auto *watcher = new QFutureWatcher<TimelineOutcome>(this);
    fTimelineWatcher = watcher;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    connect(watcher, &QFutureWatcher<TimelineOutcome>::finished, this,
            [this, watcher, request, absolute, sequence] {
                watcher->deleteLater();
                if (request != fTimelineRequest)
                    return;
                fTimelineWatcher = nullptr;
                const TimelineOutcome outcome = watcher->result();
                if (!outcome.timeline) {
                    fPrompts.error(this, WithFullStop(outcome.error));
                    return;
                }
                if (sequence.isEmpty() && !outcome.timeline->sequences.isEmpty()) {
                    // The first was read to learn the names; the one the user picks is read on its own.
                    const QStringList &names = outcome.timeline->sequences;
                    const bool projects = outcome.timeline->format == u"fcpxml";
                    const QString question =
                        QStringLiteral("Die Zeitleiste \"%1\" enthält %2 %3. Welche%4 soll gelesen werden?")
                            .arg(QFileInfo(absolute).fileName())
                            .arg(names.size())
                            .arg(projects ? QStringLiteral("Projekte") : QStringLiteral("Sequenzen"),
                                 projects ? QStringLiteral("s") : QString());
                    const int chosen = fPrompts.chooseItem(this, question, names);
                    if (chosen >= 0 && chosen < names.size())
                        openTimelineFile(absolute, names[chosen]);
                    return;
                }
                RunCommand(fPrompts, this, [&] {
                    if (!fCueSheetWindow) {
                        fCueSheetWindow = new CueSheetWindow(fPrompts, QString(), this);
                        FitWithinScreen(fCueSheetWindow, this);
                    }
                    fCueSheetWindow->showSheet({*outcome.timeline}, {absolute}, frameModeCheck->isChecked());
                });
            });
    // A pool of the window's own, as for the check: the global pool is where Qt's raster engine paints.
    if (!fTimelinePool) {
        fTimelinePool = new QThreadPool(this);
        fTimelinePool->setMaxThreadCount(1);
    }
    watcher->setFuture(QtConcurrent::run(fTimelinePool, [absolute, sequence] {
        TimelineOutcome outcome;
        try {
            outcome.timeline = std::make_shared<const tarvello::MusicTimeline>(
                tarvello::ReadTimelineFile(absolute, tarvello::TimelineChoice{sequence}));
        } catch (const tarvello::Error &e) {
            outcome.error = e.message();
        } catch (const std::bad_alloc &) {
            outcome.error = QStringLiteral("Zeitleiste \"%1\" kann nicht gelesen werden: zu wenig Speicher")
                                .arg(absolute);
        } catch (const std::exception &e) {
            outcome.error = QStringLiteral("Zeitleiste \"%1\" kann nicht gelesen werden: %2")
                                .arg(absolute, QString::fromUtf8(e.what()));
        }
        return outcome;
    }));
}

bool MainWindow::readingTimeline() const
{
    return fTimelineWatcher != nullptr;
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (std::any_of(urls.begin(), urls.end(), isEdlUrl) ||
        std::any_of(urls.begin(), urls.end(), isTimelineUrl))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // An EDL (by its name) is opened as "Öffnen EDL" opens it; without one, a timeline (known by its
    // content) shows its cue sheet.
    const auto edl = std::find_if(urls.begin(), urls.end(), isEdlUrl);
    const auto timeline =
        edl != urls.end() ? urls.end() : std::find_if(urls.begin(), urls.end(), isTimelineUrl);
    if (edl == urls.end() && timeline == urls.end())
        return;
    event->acceptProposedAction();
    // Opened once the drop has finished, so an error box does not hold up the drag source.
    if (edl != urls.end()) {
        const QString path = edl->toLocalFile();
        QTimer::singleShot(0, this, [this, path] { openEdlFile(path); });
    } else {
        const QString path = timeline->toLocalFile();
        QTimer::singleShot(0, this, [this, path] { openTimelineFile(path); });
    }
}
