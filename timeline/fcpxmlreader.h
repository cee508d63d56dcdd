#pragma once

#include "timeline/musictimeline.h"

#include <QByteArray>
#include <QString>

namespace tarvello {

/// Reads an FCPXML timeline (versions 1.2 to 1.14; a bundle's Info.fcpxml; resources at the top or, as
/// 1.2 to 1.5 write them, inside the project) into music uses: the project named `project`, or the first
/// one ("" ) with a warning naming it and the others where the file holds several (all are listed in
/// MusicTimeline::sequences; an unknown name is an Error naming those the file holds). Its sequence is read
/// at the rate of its format's frameDuration, every clip with audio on the primary storyline and on
/// connected lanes, compound clips (ref-clip), sync-clips, the active pick of an audition and the audio
/// angle of multicam clips flattened into record time. Spine offsets are record times already (a sequence
/// with tcStart="3600s" starts at offset="3600s", 01:00:00:00). A transition lets the outgoing clip play to
/// its end and the incoming one from its start. A split edit (audioStart, audioDuration) places the clip's
/// audio where it plays, not its picture; a retimed clip (timeMap) keeps its record range, and the items
/// inside it stand where its time map plays their source times.
/// The role heard decides music: the role of a clip's audio channels (audio-channel-source, a multicam
/// angle's audio-role-source) before its audioRole, which Final Cut Pro writes as "dialogue" on nearly
/// every clip. "music" (or a subrole of it) is music whatever the name, "dialogue" and "effects" are not;
/// a role of the user's own or none follows the name's extension (a role of the user's own says so in a
/// note). Disabled clips, switched-off channels and pictures without sound are left out. A clip that cannot
/// be placed (its end before its start, a resource the file does not hold, a time map running backwards,
/// before the sequence's start) is a note and a warning naming it and its line. `file` names the file in
/// errors (with the line) and is the base of relative media paths. Throws Error for anything that is no
/// readable FCPXML.
/// The reader lets go of `bytes` once it has read them, before it places the clips: moved in, they are
/// not in memory beside the uses.
MusicTimeline ReadFcpxmlTimeline(const QString &file, QByteArray bytes, const QString &project = {});

} // namespace tarvello
