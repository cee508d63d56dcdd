#pragma once

#include "edl/cuetable.h"
#include "edl/edlblocks.h"
#include "edl/matchstream.h"

#include <QLocale>
#include <QString>

namespace tarvello {

/// How reading an EDL straight to its cue rows ended.
struct EdlCueScan
{
    bool listingFailed = false; ///< an error broke the listing off (the open command's "Falsche Format")
    bool cancelled = false;     ///< control's cancelled() stopped it
    QString error;              ///< the computation's error; empty when it ran to the end
};

/// The open and compute commands in one pass over an EDL file: reads it (ReadEdlBytes), then decodes,
/// cleans and lists it block by block and computes each listing line's row as it comes, handing the rows
/// to onRow in order. Neither the cleaned text nor the listing is held. Gives the rows
/// ComputeCueTable(ListEdlFile(path).lines, ...) gives; throws the reader's Error.
EdlCueScan ScanEdlCues(const QString &path, const QString &frameRateText, bool withoutFrames,
                       const QLocale &locale, const CueRowStream::Callback &onRow,
                       const JobControl &control = {});

/// ScanEdlCues collected into a CueComputation; *listingFailed (when given) tells whether the listing broke
/// off.
CueComputation ComputeEdlCueTable(const QString &path, const QString &frameRateText, bool withoutFrames,
                                  const QLocale &locale, bool *listingFailed = nullptr);

} // namespace tarvello
