/*
 * Runs the two slow jobs, opening an EDL and computing its cue table, each on a thread of its own,
 * and reports back through signals. open and compute hand a job to start, which ends any running
 * job, gives the new one a fresh shared cancel flag and runs it on a new QThread. The job calls
 * deliver, which queues the outcome onto the worker's thread. There, only a flag still equal to
 * fCancel joins the thread, clears fCancel and emits.
 */
#include "conversion/conversionworker.h"

#include "conversion/edlfile.h"
#include "conversion/errors.h"

#include <QThread>

namespace tarvello {

std::optional<OpenedEdl> OpenEdlFile(const QString &path, const JobControl &control)
{
    const QByteArray bytes = ReadEdlBytes(path);
    OpenedEdl edl;
    ListingSink sink;
    // The sink's callbacks fill edl as ListEdlBytes goes: the decoded length reserves the cleaned
    // text once, each cleaned block is appended, and each matched event becomes a listing line.
    sink.measured = [&](qsizetype decodedLength) { edl.cleanedText.reserve(decodedLength); };
    sink.cleaned = [&](QStringView block) { edl.cleanedText += block; };
    sink.listed = [&](QStringView recordIn, QStringView recordOut, QStringView clipName) {
        edl.listing.lines.append(FormatListingLine(recordIn, recordOut, clipName));
    };
    try {
        if (!ListEdlBytes(bytes, sink, control))
            return std::nullopt;
    } catch (const Error &) {
        // Error goes on to the caller. Any other std::exception, std::bad_alloc among them, ends
        // in a listing marked failed below.
        throw;
    } catch (const std::exception &) {
        edl.listing.failed = true; // the lines made so far stay
    }
    return edl;
}

std::optional<CueComputation> ComputeCueTable(const QStringList &eventListing, const QString &frameRateText,
                                              bool withoutFrames, const QLocale &locale, const JobControl &control)
{
    constexpr qsizetype kLinesPerReport = 4096;
    CueComputation result;
    CueRowStream cues(frameRateText, withoutFrames, locale, CueRowCollector(result.rows));
    for (qsizetype i = 0; i < eventListing.size(); ++i) {
        // Cancellation and progress are checked once every 4096 lines. With 10000 lines the checks
        // fall at 0, 4096 and 8192, progress is reported at 4096 and 8192 (not at 0), and 10000 of
        // 10000 is reported after finish.
        if (i % kLinesPerReport == 0) {
            if (control.progress && i > 0)
                control.progress(i, eventListing.size());
            if (control.cancelled && control.cancelled())
                return std::nullopt;
        }
        cues.addLine(eventListing[i]);
    }
    cues.finish();
    if (control.progress)
        control.progress(eventListing.size(), eventListing.size());
    result.error = cues.error();
    return result;
}

ConversionWorker::ConversionWorker(QObject *parent) : QObject(parent) {}

ConversionWorker::~ConversionWorker()
{
    // Cancels and waits for a running job, so its thread never outlives the worker whose signals
    // it emits.
    stopThread();
}

void ConversionWorker::cancel()
{
    // Only raises the flag. Each job reads it again after its work, and a raised flag makes the
    // outcome cancelled rather than opened or computed.
    if (fCancel)
        fCancel->store(true);
}

void ConversionWorker::stopThread()
{
    cancel();
    if (fThread) {
        fThread->wait();
        delete fThread;
        fThread = nullptr;
    }
}

template <typename Job>
void ConversionWorker::start(Job job)
{
    stopThread(); // its outcome, queued or not, is dropped below: it belongs to an older job
    auto cancelFlag = std::make_shared<std::atomic<bool>>(false);
    fCancel = cancelFlag;
    JobControl control;
    control.cancelled = [cancelFlag] { return cancelFlag->load(); };
    control.progress = [this](qint64 done, qint64 total) { Q_EMIT progress(done, total); };
    QThread *thread = QThread::create([this, job, control, cancelFlag]() mutable {
        // The outcome runs on the owner's thread; a job replaced meanwhile has a stale flag and says nothing.
        auto deliver = [this, cancelFlag](auto signalCall) {
            QMetaObject::invokeMethod(
                this,
                [this, cancelFlag, signalCall] {
                    if (cancelFlag != fCancel)
                        return;
                    // The job calls deliver as its last act, so stopThread here only waits for
                    // that thread to end and frees it. Its cancel() touches a flag no longer read.
                    stopThread();
                    fCancel.reset();
                    signalCall();
                },
                Qt::QueuedConnection);
        };
        job(control, deliver, cancelFlag);
    });
    fThread = thread;
    thread->start();
}

void ConversionWorker::open(const QString &path)
{
    start([this, path](const JobControl &control, auto deliver, const auto &cancelFlag) {
        try {
            std::optional<OpenedEdl> edl = OpenEdlFile(path, control);
            // A job that finished just after cancel was called still reports cancelled rather than
            // its result.
            if (!edl || cancelFlag->load())
                deliver([this] { Q_EMIT cancelled(); });
            else
                deliver([this, edl = std::move(*edl)] { Q_EMIT opened(edl); });
        } catch (const Error &e) {
            deliver([this, message = e.message()] { Q_EMIT failed(message); });
        } catch (const std::bad_alloc &) {
            deliver([this] { Q_EMIT failed(QStringLiteral("Out of memory")); });
        }
    });
}

void ConversionWorker::compute(const QStringList &eventListing, const QString &frameRateText, bool withoutFrames,
                               const QLocale &locale)
{
    start([=, this](const JobControl &control, auto deliver, const auto &cancelFlag) {
        try {
            std::optional<CueComputation> result =
                ComputeCueTable(eventListing, frameRateText, withoutFrames, locale, control);
            if (!result || cancelFlag->load())
                deliver([this] { Q_EMIT cancelled(); });
            else
                deliver([this, result = std::move(*result)] { Q_EMIT computed(result); });
        } catch (const std::bad_alloc &) {
            deliver([this] { Q_EMIT failed(QStringLiteral("Out of memory")); });
        }
    });
}

} // namespace tarvello

// Compiled here, not with every other class's meta-object code, so tarvello-cli links no network client.
#include "moc_conversionworker.cpp"
