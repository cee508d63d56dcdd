#pragma once

#include "timeline/musictimeline.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tarvello {

/// The timeline formats read besides EDLs.
enum class TimelineFormat { Other, Xmeml, Fcpxml, Otio, ProToolsText };

/// The format of a file's content (never of its name): an XML document whose root element is `xmeml` or
/// `fcpxml` (after a byte-order mark, declaration, comments and document type), a JSON object for
/// OpenTimelineIO, a DAW session's text export beginning with "SESSION NAME:" (after a byte-order mark);
/// anything else, EDLs included, is Other. `head` may be the file's beginning only.
TimelineFormat DetectTimelineFormat(QByteArrayView head);

/// DetectTimelineFormat on the first 64 KB of a file; a folder holding Info.fcpxml (an .fcpxmld bundle)
/// is Fcpxml. Other when the file cannot be read (reading it then gives the error).
TimelineFormat TimelineFormatOfFile(const QString &path);

/// Which edit to read where a file holds several (sequences of an xmeml file, projects of an FCPXML
/// library): its name, or empty for the first one, which the reader then names in a warning beside the
/// others (MusicTimeline::sequences lists them all).
struct TimelineChoice
{
    QString sequence;
    /// The tracks of a DAW session that hold the music: wildcards as ProToolsTrackChoice takes them;
    /// empty for the tracks named as music.
    QStringList musicTracks = {};
};

/// Reads a timeline file of any format above (a bundle's Info.fcpxml for a folder) into music uses.
/// Throws Error naming the file and what could not be read: unreadable, no such format, broken or hostile.
MusicTimeline ReadTimelineFile(const QString &path, const TimelineChoice &choice = {});

/// The same for bytes already read; `file` names them in errors and is the base of relative media paths.
/// Its events are its uses (the clips placed on audio tracks; the readers keep no others).
/// The bytes are let go of once read (see ReadXmemlTimeline).
MusicTimeline ReadTimelineBytes(const QString &file, QByteArray bytes, const TimelineChoice &choice = {});

} // namespace tarvello
