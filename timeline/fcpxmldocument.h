#pragma once

// The FCPXML reader's model of a file: its resources and the storyline of the project read, with the
// attributes that place a clip and the role its audio is heard with. Read first, so that the file's bytes
// can go before the clips are placed (fcpxmlreader.cpp).

#include "timeline/clipnaming.h"
#include "timeline/fcpxmltime.h"
#include "timeline/fraction.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvello {

enum class FcpxmlKind {
    AssetClip,
    Clip,
    Audio,
    Video,
    RefClip,
    SyncClip,
    McClip,
    Gap,
    Transition,
    Spine,
    Title,
    McSource
};

/// Which of a clip's sources play: srcEnable "all" (or none given), "audio", "video" or "none".
enum class FcpxmlSources : quint8 { All, Audio, Video, None };

/// What few clips have, kept apart from the rest: a split edit (the audio's start, in the clip's
/// time as its start, and its duration, when not the picture's) and a retimed clip's time map.
struct FcpxmlNodeTiming
{
    std::optional<FcpxmlTime> audioStart, audioDuration;
    FcpxmlTimeMap timeMap;
};

/// One element of a storyline with the attributes that place it.
struct FcpxmlNode
{
    FcpxmlKind kind = FcpxmlKind::Gap;
    FcpxmlSources sources = FcpxmlSources::All;
    bool enabled = true;
    /// Its audio channels (audio-channel-source, or an mc-source's audio-role-source) are all switched off.
    bool silent = false;
    int lane = 0;
    int line = 0;
    QString name;
    QString ref;  ///< asset or media id; the angle of an mc-source
    QString role; ///< audioRole (role on an audio element)
    /// The role of its audio channels (audio-channel-source; an mc-source's audio-role-source), which is
    /// the role heard: a clip marked "dialogue" whose channels are "music.score" is music.
    QString channelRole;
    FcpxmlTime offset, start, duration;
    bool hasDuration = false;
    std::shared_ptr<const FcpxmlNodeTiming> timing; ///< split edit and time map; none for most clips
    QList<FcpxmlNode> children;
};

struct FcpxmlAsset
{
    QString name;
    QString path;
    bool hasAudio = true;
};

/// A compound clip (its sequence's spine) or a multicam clip (its angles by id).
struct FcpxmlMedia
{
    QList<FcpxmlNode> spine;
    QHash<QString, QList<FcpxmlNode>> angles;
};

/// What the reader keeps of a file: the resources it may refer to and the sequence of one project.
struct FcpxmlDocument
{
    QHash<QString, FcpxmlAsset> assets;
    QHash<QString, FcpxmlMedia> media;
    QString projectName;
    QStringList projects;                  ///< every project with a sequence, in the order of the file
    std::optional<Fraction> frameDuration; ///< of the sequence's format, when it names one
    int formatLine = 0;                    ///< where that format stands
    bool dropFrame = false;
    FcpxmlTime tcStart;
    QList<FcpxmlNode> spine;
    qsizetype clips = 0; ///< elements that can give a use, to size the list of uses once
    int lastLine = 0;
};

/// Reads the resources (of the file, and those of an FCPXML 1.2 to 1.5 project inside it) and the sequence
/// of the project named `project`, or of the first one when `project` is empty, and lets go of `bytes`.
/// Throws the reader's Error, with the line, for anything that is no readable FCPXML, for a file without a
/// project and for a project name the file does not hold (the error names those it holds).
FcpxmlDocument ReadFcpxmlDocument(const QString &file, QByteArray bytes, const QString &project);

/// The role a timeline role text gives as far as music is concerned: "music" (or a subrole of it) is
/// Music, "dialogue" and "effects" are NotMusic, anything else (empty or a role of the user's own) None.
AudioRole FcpxmlAudioRole(const QString &role);

} // namespace tarvello
