#pragma once

#include "timeline/musictimeline.h"

#include <QByteArray>
#include <QString>

namespace tarvello {

/// Reads an FCPXML timeline (versions 1.6 to 1.11; a bundle's Info.fcpxml) into music uses: the first
/// project's sequence at the rate of its format's frameDuration, every clip with audio on the primary
/// storyline and on connected lanes, compound clips (ref-clip), sync-clips and the active audio angle of
/// multicam clips flattened into record time. Spine offsets are record times already (a sequence with
/// tcStart="3600s" starts at offset="3600s", 01:00:00:00). A transition lets the outgoing clip play to its
/// end and the incoming one from its start. A split edit (audioStart, audioDuration) places the clip's
/// audio where it plays, not its picture; a retimed clip (timeMap) keeps its record range, and the items
/// inside it stand where its time map plays their source times. Audio roles decide music: "music" (or a subrole of it) is
/// music whatever the name, "dialogue" and "effects" are not, clips without a role follow their name's
/// extension. Disabled clips are left out. `file` names the file in errors and is the base of relative
/// media paths. Throws Error for anything that is no readable FCPXML.
/// The reader lets go of `bytes` once it has read them, before it places the clips: moved in, they are
/// not in memory beside the uses.
/// `project` names the project to read where the file holds several ("" reads the first).
MusicTimeline ReadFcpxmlTimeline(const QString &file, QByteArray bytes, const QString &project = {});

} // namespace tarvello
