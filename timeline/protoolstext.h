#pragma once

// A DAW session's text export ("Session Info As Text") read into its parts as written: the header, the
// clips with their source files, the files with their folders, and the tracks with their clip rows. Times
// stay text here; the session reader places them.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace tarvello {

/// The text of a session export: UTF-8 where the bytes are valid UTF-8 (after a byte-order mark), else
/// Mac Roman, the encoding the export writes when asked for "TextEdit" text. Both give the same names:
/// "Caf\xC3\xA9" and "Caf\x8E" are "Café".
QString DecodeSessionText(QByteArrayView bytes);

/// One row of a track's clip list, as written; its times are still text.
struct SessionClipRow
{
    int channel = 1;    ///< 1 for a mono track; 1, 2, ... for the channels of a stereo or surround track
    QString event;      ///< the event number as written
    QString clip;       ///< the clip name, padding trimmed; "(fade in)", "(cross fade)" ... for fades
    QString start;      ///< the start time as written
    QString end;        ///< the end time, exclusive
    bool muted = false; ///< the row's state is "Muted"
    int line = 0;
};

/// One track of the track listing.
struct SessionTrack
{
    QString name;  ///< as written: "Music 1 (Stereo)"
    QString state; ///< the words after "STATE:": "Hidden Inactive SoloSafe"
    int line = 0;  ///< the line of its name
    QList<SessionClipRow> rows;
};

/// Where a clip's sound comes from: a source file and the channel of it ([1], [2] ...; 0 when not given).
struct SessionClipSource
{
    QString file;
    int channel = 0;
};

/// A session export as written.
struct SessionText
{
    QString name;           ///< SESSION NAME
    QString sampleRate;     ///< SAMPLE RATE: "48000.000000"
    QString startTimecode;  ///< SESSION START TIMECODE
    QString timecodeFormat; ///< TIMECODE FORMAT: "23.976 Frame", "29.97 Drop Frame"
    int timecodeFormatLine = 0;
    int startTimecodeLine = 0;
    int sampleRateLine = 0;
    bool hasTrackListing = false;
    QHash<QString, SessionClipSource> clipSources; ///< clip name -> its source file (online and offline)
    QHash<QString, QString> fileFolders;           ///< file name -> its folder as written
    QList<SessionTrack> tracks;
};

/// Whether bytes begin like a session export: "SESSION NAME:" at the start, after a byte-order mark.
bool LooksLikeSessionText(QByteArrayView head);

/// Reads a session export's parts. Throws the timeline error naming `file` (and the line) for a file that is
/// no session export, holds NUL bytes, a line longer than kMaxSessionTextLine, more rows than
/// kMaxTimelineUses, or a clip row it cannot read.
SessionText ReadSessionText(const QString &file, QByteArrayView bytes);

} // namespace tarvello
