#pragma once

#include "timeline/musictimeline.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvello {

/// Which tracks of a session hold the music of the mix.
struct ProToolsTrackChoice
{
    /// Wildcards ("Music 1", "Music Intl*"), matched without case against a track's whole name, with or
    /// without its channel format in parentheses ("Music 1" matches "Music 1 (Stereo)"). A matching track
    /// counts whatever its state. Empty: the active, unmuted tracks named as music ("MX", "MUS", "Music",
    /// "Musik", "Score" as the name's first word) that are neither a mix (Bounce, Final Mix, Print, Stem)
    /// nor the international version's (Intl, International, M&E).
    QStringList patterns;
};

/// The pattern that matches the track named `name` and no other: its wildcard characters taken as
/// written ("Music [A] *" gives "Music [[]A] [*]").
QString ExactTrackPattern(const QString &name);

/// A track of a session as a chooser shows it.
struct ProToolsTrack
{
    /// Why a track is or is not taken; the first that applies, in this order.
    enum class Verdict : quint8 {
        Taken,         ///< its clips are the music of the mix
        Mix,           ///< named as music, but a bounce, print, stem or final mix of everything
        International, ///< named as music, but of the international version
        Inactive,      ///< named as music, but inactive
        Muted,         ///< named as music, but muted
        NotChosen,     ///< named as music, but no pattern matches it
        NotMusic,      ///< not named as music, and no pattern matches it
    };
    QString name;            ///< as written: "Music 1 (Stereo)"
    bool inactive = false;   ///< STATE holds Inactive
    bool hidden = false;     ///< ... Hidden
    bool muted = false;      ///< ... Muted
    bool soloSafe = false;   ///< ... SoloSafe
    bool musicNamed = false; ///< its name's first word is one of music's
    int clips = 0;           ///< its clips (fades not counted; the channels of one event once)
    int mutedClips = 0;      ///< of those, the ones marked Muted
    int line = 0;            ///< the line of its name
    Verdict verdict = Verdict::NotMusic;
    bool operator==(const ProToolsTrack &) const = default;
};

/// Reads a session's text export ("Session Info As Text" with the tracks' clip lists) into music uses, format
/// "protools": the unmuted clips of the tracks `choice` takes (the channels of one event one use, fades
/// joined to their clips, a crossfade heard in both), each named by its source file where the export lists
/// the clips' files; leader, 2-pop and tail marks are UseKind::SyncMark. Times of any time format but
/// Bars|Beats are read exactly at the session's rate (Min:Secs, Samples and Feet+Frames counted from the
/// session's start) and placed on the frame they fall in. The warnings name the tracks taken and the
/// music-named ones left out, with why. Throws Error naming the file for anything it cannot read.
MusicTimeline ReadProToolsSession(const QString &file, QByteArray bytes,
                                  const ProToolsTrackChoice &choice = {});

/// The tracks of a session's text export in the order of the file, each with its verdict under `choice`.
/// Throws as ReadProToolsSession.
QList<ProToolsTrack> ReadProToolsTracks(const QString &file, QByteArray bytes,
                                        const ProToolsTrackChoice &choice = {});
/// The same for the session text at path, read here; an Error names the file when it cannot be read.
QList<ProToolsTrack> ReadProToolsTracksFile(const QString &path, const ProToolsTrackChoice &choice = {});

} // namespace tarvello
