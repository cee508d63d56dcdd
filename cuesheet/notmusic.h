#pragma once

#include "timeline/musictimeline.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvello {

/// Why audio of an edit is not on the cue sheet.
enum class LeftOutReason {
    NoName,           ///< the audio event names no clip at all
    NoAudioExtension, ///< its name has no audio extension (cut by the editing system, or production sound)
    NotMusic,         ///< the timeline says it is no music (a dialogue or effects role)
    Declared,         ///< the user declared it no music ("Kein Musikwerk")
    LeftOutByRate,    ///< its timecodes cannot be read at the frame rate
    SyncMark,         ///< a sync mark on a music track (2-pop, leader or tail mark)
};

/// The reason as a short key for JSON: "no-name", "no-audio-extension", "not-music", "declared-not-music",
/// "left-out-by-rate", "sync-mark".
QString LeftOutReasonKey(LeftOutReason reason);
/// The reason in German words for the PDF, the workbook and the command line's text.
QString LeftOutReasonText(LeftOutReason reason);

/// A stretch of audio left off the sheet: the uses of one clip in one reel, for one reason, whose ranges
/// overlap or abut on any tracks (as a cue joins a work's uses), so that a stereo pair is one entry.
struct NotMusicUse
{
    QString clip;       ///< the clip name as the timeline writes it, trimmed ("" when it names none)
    QString workName;   ///< the name it is declared music or not music by: its work name, else its clip name
    QString reel;       ///< the timeline's file name
    QString in;         ///< a timecode label at the timeline's rate
    QString out;        ///< exclusive
    QString length;     ///< real time, as a cue's length is written
    qint64 seconds = 0; ///< real length in seconds begun
    LeftOutReason reason = LeftOutReason::NoAudioExtension;
    bool operator==(const NotMusicUse &) const = default;
};

/// The audio of the timelines (with the production's decisions applied) that makes no cue, reel by reel,
/// each reel's stretches by record in, then by clip. Lengths as the cues': seconds begun as
/// minutes:seconds when withoutFrames, else HH:MM:SS:FF. The uses a reel's rate cannot read
/// (MusicTimeline::unreadable) follow its stretches, one each, with their timecodes as written and no length.
QList<NotMusicUse> NotMusicUsesOf(const QList<MusicTimeline> &timelines, bool withoutFrames);

/// The names of the left-out audio once each (without case), in the order of uses: what a list of clips
/// to declare music offers. Stretches without a name, and those the rate left out, are not offered.
QStringList NotMusicNames(const QList<NotMusicUse> &uses);

/// The captions of the left-out audio's table: "Clip", "EDL", "In", "Out", "Länge", "Grund".
QStringList NotMusicCaptions();
/// A stretch's cells in the order of NotMusicCaptions(), the reason in German words.
QStringList NotMusicCells(const NotMusicUse &use);

/// The stretches as JSON: [{"clip", "reel", "in", "out", "length", "seconds", "reason" (its key),
/// "reason_text" (its German words)}].
QJsonArray NotMusicJson(const QList<NotMusicUse> &uses);

} // namespace tarvello
