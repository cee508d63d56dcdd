/*
 * Turns a timeline clip into a named music use. A clip name ending in an audio extension names it
 * first, then a media file name with one, else the trimmed clip name, and the media file name
 * fills a title left empty. The role then settles whether the use is music, and NotMusic always
 * wins.
 */
#include "timeline/clipnaming.h"

#include "timeline/edlreader.h"

namespace tarvello {

void NameTimelineUse(MusicUse &use, const QString &clipName, const QString &mediaPath, AudioRole role)
{
    use.clip = clipName;
    use.mediaPath = mediaPath;
    use.nameSource = UseNameSource::Timeline;
    // A name that is its title whole shares its text with the title.
    const auto upTo = [](const QString &name, qsizetype length) {
        return length == name.size() ? name.trimmed() : name.first(length).trimmed();
    };
    qsizetype length = 0;
    if (HasAudioExtension(clipName, &length)) {
        use.workName = upTo(clipName, length);
        use.kind = role == AudioRole::NotMusic ? UseKind::NotMusic : UseKind::Music;
        return;
    }
    // Cuts at both kinds of separator, so C:\a/b.wav gives b.wav.
    const QString fileName = mediaPath.section(u'/', -1).section(u'\\', -1);
    if (HasAudioExtension(fileName, &length)) {
        use.workName = upTo(fileName, length);
        use.kind = UseKind::Music;
    } else {
        use.workName = clipName.trimmed();
        use.kind = role == AudioRole::Music ? UseKind::Music : UseKind::Unnamed;
    }
    if (role == AudioRole::NotMusic)
        use.kind = UseKind::NotMusic;
    if (use.workName.isEmpty())
        use.workName = fileName;
}

} // namespace tarvello
