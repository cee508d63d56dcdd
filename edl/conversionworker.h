#pragma once

#include "edl/cuetable.h"
#include "edl/edlblocks.h"
#include "edl/eventlisting.h"
#include "edl/heldtext.h"
#include "edl/listingtext.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

class QThread;

namespace tarvello {

/// What the open command keeps of an EDL: the cleaned text (the held lines joined with CR LF) and its
/// listing.
struct OpenedEdl
{
    HeldText cleanedText;
    ListingText listing;
    /// An error broke the listing off; the lines made before it stay.
    bool listingFailed = false;
};

/// The open command's work (ReadEdlText, CleanEdlText, BuildEventListingFromText) block by block over the
/// file read in pieces (ListEdlFileInPieces): the same text and lines. Reports progress in bytes; nullopt
/// when control cancelled it. Throws the reader's Error.
std::optional<OpenedEdl> OpenEdlFile(const QString &path, const JobControl &control = {});

/// The open command with a cancelled dialog: the held text (an OpenedEdl's cleanedText) cleaned once
/// more and listed, as CleanEdlText and BuildEventListingFromText on the whole text would.
/// Reports progress in bytes; nullopt when control cancelled it.
std::optional<OpenedEdl> CleanAndListAgain(const HeldText &cleanedText, const JobControl &control = {});

/// The compute command's outcome for the window: the rows held compactly, most fields as positions in
/// the listing's text.
struct CueRowsComputation
{
    CueRows rows;
    QString error;
    bool failed() const { return !error.isEmpty(); }
};

/// ComputeCueTable over a listing held compactly, reporting progress in listing lines; nullopt when
/// control cancelled it.
std::optional<CueRowsComputation> ComputeCueRows(const ListingText &listing, const QString &frameRateText,
                                                 bool withoutFrames, const QLocale &locale,
                                                 const JobControl &control = {});

/// Runs the open and compute work on a thread of its own, one job at a time, so the window stays
/// responsive: progress and the outcome arrive as signals on the thread that owns the worker. A new job
/// cancels the one running, which then sends nothing; cancel() stops it at its next block (or few thousand
/// lines) and brings cancelled() instead of a result. The destructor cancels and waits for the thread.
class ConversionWorker : public QObject
{
    Q_OBJECT

public:
    explicit ConversionWorker(QObject *parent = nullptr);
    ~ConversionWorker() override;

    /// Starts opening path: opened() or failed() (the reader's message) or cancelled() follows.
    void open(const QString &path);
    /// Starts cleaning and listing the held text once more (CleanAndListAgain): opened() or cancelled()
    /// follows.
    void relist(const HeldText &cleanedText);
    /// Starts computing the cue table: computed() or cancelled() follows.
    void compute(const ListingText &listing, const QString &frameRateText, bool withoutFrames,
                 const QLocale &locale);
    /// Stops the running job, if any; its cancelled() still arrives.
    void cancel();
    /// True from open() or compute() until its outcome's signal has been sent.
    bool isBusy() const { return fThread != nullptr; }

Q_SIGNALS:
    /// done of total (bytes when opening, lines when computing); sent from the worker's thread, queued.
    void progress(qint64 done, qint64 total);
    void opened(const tarvello::OpenedEdl &edl);
    void computed(const tarvello::CueRowsComputation &result);
    void failed(const QString &message);
    void cancelled();

private:
    template <typename Job> void start(Job job);
    /// Starts a job that makes an OpenedEdl: opened(), cancelled() or failed() follows.
    template <typename Opening> void startOpening(Opening opening);
    void stopThread();

    QThread *fThread = nullptr;
    std::shared_ptr<std::atomic<bool>> fCancel;
};

} // namespace tarvello

Q_DECLARE_METATYPE(tarvello::OpenedEdl)
Q_DECLARE_METATYPE(tarvello::CueRowsComputation)
