#pragma once

#include "cuesheet/cuesheet.h"
#include "cuesheet/productionheader.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tarvello {

/// "Same work as": the clip belongs to the work of another clip, in this production only.
struct WorkMerge
{
    QString clip;
    QString work; ///< a clip name (or work title) of the work it joins
    bool operator==(const WorkMerge &) const = default;
};

/// Everything the user decided about one production beyond the catalogue: the header, the EDLs and
/// their frame rate, the tracks of a DAW session that hold the music, each cue's own usage, the clips
/// declared music or not music, and work merges.
struct ProductionDocument
{
    /// The version this program writes; a document of a later version is refused.
    static constexpr int kVersion = 1;

    ProductionHeader header;
    QStringList edls; ///< as given (absolute, or relative to the document's folder)
    QString fps;      ///< the frame rate as typed ("25", "29,97")
    /// The music tracks of the sessions among the EDLs, as TimelineChoice::musicTracks takes them
    /// ("Music 1", "Music Intl*"); empty for the tracks named as music. Added without a new version: an
    /// older document has none, and an older program reads a newer one without them.
    QStringList musicTracks;
    QMap<QString, MusicUsage> cueUsages; ///< by CueUsageKey
    QStringList excluded;                ///< clip names or work titles that are no music ("Kein Musikwerk")
    QStringList music; ///< clip names declared music although their name says otherwise ("Ist Musik")
    QList<WorkMerge> merges;
    bool operator==(const ProductionDocument &) const = default;
};

/// The key of a cue's own usage: its reel (EDL file name), record in and clip name without case:
/// ("R1.edl", "01:00:00:00", "Sunrise.mp3") gives "r1.edl|01:00:00:00|sunrise.mp3".
QString CueUsageKey(const QString &reel, const QString &in, const QString &clip);

/// Where a production's document lives by default: beside the first EDL, named after it with
/// ".production.json" ("/a/reel1.edl" gives "/a/reel1.production.json").
QString DefaultProductionDocumentPath(const QString &firstEdl);

/// Reads the document at path. Throws Error naming the file when it cannot be read, is no production
/// document of this program, is damaged (no JSON object, a value of the wrong type, an unknown usage
/// code) or comes from a later version; the file is never changed.
ProductionDocument ReadProductionDocument(const QString &path);

/// Writes document to path through a temporary file. An existing file that ReadProductionDocument
/// refuses is not replaced: the Error says why and the file stays as it was. Throws Error.
void SaveProductionDocument(const ProductionDocument &document, const QString &path);

} // namespace tarvello
