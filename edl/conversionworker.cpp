#include "edl/conversionworker.h"

#include "base/errors.h"
#include "edl/edlfile.h"

#include <QThread>

namespace tarvello {

namespace {

/// A sink that keeps the cleaned text and the listing compactly.
ListingSink keeperOf(OpenedEdl &edl)
{
    ListingSink sink;
    sink.cleaned = [&edl](QStringView block) { edl.cleanedText.append(block); };
    sink.listed = [&edl](QStringView recordIn, QStringView recordOut, QStringView clipName) {
        edl.listing.appendListing(recordIn, recordOut, clipName);
    };
    return sink;
}

} // namespace

std::optional<OpenedEdl> OpenEdlFile(const QString &path, const JobControl &control)
{
    OpenedEdl edl;
    try {
        // Read and cleaned a piece at a time.
        if (!ListEdlFileInPieces(path, keeperOf(edl), control))
            return std::nullopt;
    } catch (const Error &) {
        throw;
    } catch (const std::bad_alloc &) {
        throw; // out of memory fails the command instead of breaking the listing off
    } catch (const std::exception &) {
        edl.listingFailed = true; // the lines made so far stay
    }
    return edl;
}

std::optional<OpenedEdl> CleanAndListAgain(const HeldText &cleanedText, const JobControl &control)
{
    OpenedEdl edl;
    try {
        if (!RelistHeldText(cleanedText, keeperOf(edl), control))
            return std::nullopt;
    } catch (const std::bad_alloc &) {
        throw; // out of memory fails the command instead of breaking the listing off
    } catch (const std::exception &) {
        // Text that was an EDL's once is well-formed UTF-8; should the reader refuse it all the same, it
        // counts as a listing that broke off, as any other error does.
        edl.listingFailed = true;
    }
    return edl;
}

std::optional<CueRowsComputation> ComputeCueRows(const ListingText &listing, const QString &frameRateText,
                                                 bool withoutFrames, const QLocale &locale,
                                                 const JobControl &control)
{
    constexpr qsizetype kLinesPerReport = 4096;
    CueRowsComputation result;
    result.rows.setSource(listing.text());
    CueRowStream cues(frameRateText, withoutFrames, locale,
                      [&result](const CueRowView &row) { result.rows.append(row); });
    const QStringView text = listing.text();
    for (qsizetype i = 0; i < listing.size(); i += kLinesPerReport) {
        if (control.cancelled && control.cancelled())
            return std::nullopt;
        const qsizetype start = listing.lineStart(i);
        const qsizetype end = listing.lineStart(std::min(i + kLinesPerReport, listing.size()));
        cues.addLines(text.sliced(start, end - start));
        if (control.progress)
            control.progress(std::min(i + kLinesPerReport, listing.size()), listing.size());
    }
    cues.finish();
    result.error = cues.error();
    return result;
}

ConversionWorker::ConversionWorker(QObject *parent) : QObject(parent) {}

ConversionWorker::~ConversionWorker()
{
    stopThread();
}

void ConversionWorker::cancel()
{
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

template <typename Job> void ConversionWorker::start(Job job)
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
    startOpening([path](const JobControl &control) { return OpenEdlFile(path, control); });
}

void ConversionWorker::relist(const HeldText &cleanedText)
{
    startOpening(
        [cleanedText](const JobControl &control) { return CleanAndListAgain(cleanedText, control); });
}

template <typename Opening> void ConversionWorker::startOpening(Opening opening)
{
    start([this, opening](const JobControl &control, auto deliver, const auto &cancelFlag) {
        try {
            std::optional<OpenedEdl> edl = opening(control);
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

void ConversionWorker::compute(const ListingText &listing, const QString &frameRateText, bool withoutFrames,
                               const QLocale &locale)
{
    start([=, this](const JobControl &control, auto deliver, const auto &cancelFlag) {
        try {
            std::optional<CueRowsComputation> result =
                ComputeCueRows(listing, frameRateText, withoutFrames, locale, control);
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
