/*
 * Reads an EDL file whole, lists it block by block through ListEdlBytes, and turns each listing
 * match into a cue row as it arrives; finishing the row stream then yields the computation's
 * error. Reader errors and out-of-memory propagate, while any other exception only marks the
 * listing as failed.
 */
#include "edl/edlcues.h"

#include "base/errors.h"
#include "edl/edlfile.h"

#include <exception>

namespace tarvello {

EdlCueScan ScanEdlCues(const QString &path, const QString &frameRateText, bool withoutFrames,
                       const QLocale &locale, const CueRowStream::Callback &onRow, const JobControl &control)
{
    const QByteArray bytes = ReadEdlBytes(path);
    EdlCueScan scan;
    CueRowStream cues(frameRateText, withoutFrames, locale, onRow);
    ListingSink sink;
    // Only listed is set, so cleaned blocks and the measured length are dropped.
    sink.listed = [&](QStringView recordIn, QStringView recordOut, QStringView clipName) {
        cues.addListing(recordIn, recordOut, clipName);
    };
    try {
        scan.cancelled = !ListEdlBytes(bytes, sink, control);
    } catch (const Error &) {
        throw; // the reader's message about the file
    } catch (const std::bad_alloc &) {
        throw; // out of memory fails the command instead of breaking the listing off
    } catch (const std::exception &) {
        scan.listingFailed = true; // the lines listed so far are still computed
    }
    // A cancelled scan skips finish(), so its error stays empty.
    if (scan.cancelled)
        return scan;
    cues.finish();
    scan.error = cues.error();
    return scan;
}

CueComputation ComputeEdlCueTable(const QString &path, const QString &frameRateText, bool withoutFrames,
                                  const QLocale &locale, bool *listingFailed)
{
    CueComputation result;
    // No JobControl is passed, so this scan is never cancelled.
    const EdlCueScan scan =
        ScanEdlCues(path, frameRateText, withoutFrames, locale, CueRowCollector(result.rows));
    result.error = scan.error;
    if (listingFailed)
        *listingFailed = scan.listingFailed;
    return result;
}

} // namespace tarvello
