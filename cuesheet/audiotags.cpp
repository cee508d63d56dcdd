/*
 * Reads the works fields of audio files through TagLib and merges them into a works catalogue.
 * ReadAudioTags opens a file read-only, rejects files without audio, and fills each AudioTags
 * field from the first tag source that gives a non-empty value: for a WAV its ID3v2 chunk, then
 * its RIFF INFO chunk, then the file's combined property map. MediaFolders lists the files under
 * the media folders once and keys them by a normalized, case-folded name. ReadTagsIntoCatalogue
 * resolves each distinct clip to a file through that index, reads its tags into the catalogue and
 * records each outcome in a TagReadReport, which DescribeTagReadReport turns into German lines.
 */
#include "cuesheet/audiotags.h"

#include "base/errors.h"
#include "timeline/workkey.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/rifffile.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

namespace tarvello {

namespace {

// The value is trimmed, so a value of nothing but spaces counts as empty to joined and to the fill
// helpers.
QString fromTagLib(const TagLib::String &text)
{
    return QString::fromStdWString(text.toWString()).trimmed();
}

/// The values of a property, joined with " / ".
QString joined(const TagLib::PropertyMap &properties, const char *key)
{
    // A missing key gives an empty string, which leaves the field open for the next key or the
    // next tag source.
    const auto it = properties.find(key);
    if (it == properties.end())
        return {};
    QStringList values;
    // Empty values and repeats are dropped and first appearance decides the order; since trimming
    // comes first, {"A", "A ", "B"} joins to "A / B".
    for (const TagLib::String &value : it->second) {
        const QString text = fromTagLib(value);
        if (!text.isEmpty() && !values.contains(text))
            values.append(text);
    }
    return values.join(QStringLiteral(" / "));
}

void fillFrom(AudioTags &tags, const TagLib::PropertyMap &properties)
{
    // A key is only read while the field is still empty, so the first key with a value wins
    // ("LABEL" before "PUBLISHER"), and a value filled by an earlier source is never overwritten.
    const auto fill = [&](QString &field, std::initializer_list<const char *> keys) {
        for (const char *key : keys) {
            if (field.isEmpty())
                field = joined(properties, key);
        }
    };
    fill(tags.title, {"TITLE"});
    fill(tags.composer, {"COMPOSER"});
    fill(tags.lyricist, {"LYRICIST"});
    fill(tags.publisher, {"LABEL", "PUBLISHER"});
    fill(tags.album, {"ALBUM"});
    fill(tags.catalogueNo, {"CATALOGNUMBER"});
    fill(tags.isrc, {"ISRC"});
}

/// RIFF INFO fields; "ISRC" there means "source" and is not a recording code, so it is not read.
void fillFromInfo(AudioTags &tags, const TagLib::RIFF::Info::Tag &info)
{
    // As in fillFrom, a field the ID3v2 chunk already filled keeps its value; INFO only fills
    // gaps.
    const auto fill = [&](QString &field, const char *id) {
        if (field.isEmpty())
            field = fromTagLib(info.fieldText(id));
    };
    fill(tags.title, "INAM");
    fill(tags.composer, "IMUS");
    fill(tags.lyricist, "IWRI");
    fill(tags.publisher, "IPUB");
    fill(tags.album, "IPRD");
}

/// TagLib picks the reader by the file's extension and accepts a file without any audio in it; an MP3
/// needs an audio frame, a WAV or AIFF a format chunk.
/// The key a file name is found by: normal form C, without case.
QString nameKey(const QString &name)
{
    // Normal form C comes before case folding, so a decomposed and a composed spelling of the same
    // name give the same key.
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// An MPEG file counts as audio only when TagLib found a first frame, that is, when the offset is
// not negative. A RIFF file (WAV, AIFF) counts only when it has audio properties with a positive
// sample rate. Every other format TagLib opened passes.
bool hasAudio(const TagLib::FileRef &ref)
{
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(ref.file()))
        return mpeg->firstFrameOffset() >= 0;
    if (dynamic_cast<const TagLib::RIFF::File *>(ref.file()))
        return ref.audioProperties() && ref.audioProperties()->sampleRate() > 0;
    return true;
}

} // namespace

// put inserts empty values as well, so the map holds all seven fields on every call.
QMap<WorkField, QString> AudioTags::asWorkFields() const
{
    QMap<WorkField, QString> fields;
    const auto put = [&](WorkField field, const QString &value) { fields.insert(field, value); };
    put(WorkField::Title, title);
    put(WorkField::Composer, composer);
    put(WorkField::Lyricist, lyricist);
    put(WorkField::Publisher, publisher);
    put(WorkField::Label, album);
    put(WorkField::CatalogueNo, catalogueNo);
    put(WorkField::Isrc, isrc);
    return fields;
}

AudioTags ReadAudioTags(const QString &path)
{
    const QFileInfo info(path);
    // The checks run in a fixed order, so the message names the first problem: no regular file,
    // not readable, cannot be opened, no readable audio.
    if (!info.isFile())
        throw Error(QStringLiteral("keine Datei"));
    if (!info.isReadable())
        throw Error(QStringLiteral("keine Leseberechtigung"));
    // The stream is opened read-only, so that nothing can ever be written to the user's audio file.
    const QByteArray name = QFile::encodeName(path);
    // QFile::encodeName gives the path in the file system's 8-bit encoding for TagLib; the second
    // argument opens the stream read-only.
    TagLib::FileStream stream(name.constData(), true);
    if (!stream.isOpen())
        throw Error(QStringLiteral("kann nicht geöffnet werden"));
    // Audio properties are read with the fast method; hasAudio needs them for RIFF files.
    const TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Fast);
    // isNull is tested first, because ref.file() is dereferenced right after it.
    if (ref.isNull() || !ref.file()->isValid() || !hasAudio(ref))
        throw Error(QStringLiteral("kein lesbares Audioformat oder beschädigte Datei"));
    AudioTags tags;
    // Order of sources for a WAV: ID3v2 first, then INFO, and the final fillFrom only fills what
    // both left empty.
    if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(ref.file())) {
        // The combined view of a WAV skips an ID3 chunk that holds no title or artist, so ask each tag.
        if (wav->hasID3v2Tag())
            fillFrom(tags, wav->ID3v2Tag()->properties());
        if (wav->hasInfoTag())
            fillFromInfo(tags, *wav->InfoTag());
    }
    // For formats other than WAV this combined map is the only source.
    fillFrom(tags, ref.file()->properties());
    return tags;
}

// Folders that do not exist or cannot be read are recorded and skipped instead of throwing.
MediaFolders::MediaFolders(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        if (!info.isDir() || !info.isReadable()) {
            fMissing.append(folder);
            continue;
        }
        QStringList paths;
        // Hidden files are listed too, the "." and ".." entries are not, and subfolders are
        // walked.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        // The paths are sorted per folder before they are indexed, so each name's list runs in
        // folder order and then by path, and the first match is the same on every run.
        paths.sort();
        for (const QString &path : std::as_const(paths))
            fByName[nameKey(QFileInfo(path).fileName())].append(path);
    }
}

QStringList MediaFolders::filesNamed(const QString &name) const
{
    // Both separators are honoured, so a Windows path written on another machine comes down to its
    // file name on any platform. With no separator, lastIndexOf gives -1, the +1 makes it 0 and
    // the whole name is kept: "C:\Media\Sunrise.mp3" gives "Sunrise.mp3".
    QString last = name.trimmed();
    last = last.mid(std::max(last.lastIndexOf(u'/'), last.lastIndexOf(u'\\')) + 1);
    // A name that is not indexed gives an empty list.
    return fByName.value(nameKey(last));
}

TagReadReport ReadTagsIntoCatalogue(WorksCatalogue &catalogue, const QStringList &titles,
                                    const MediaFolders &media)
{
    // Each title becomes a clip with an empty media path, so only the lookup by title runs.
    QList<ClipMedia> clips;
    for (const QString &title : titles)
        clips.append({title, {}});
    return ReadTagsIntoCatalogue(catalogue, clips, media);
}

TagReadReport ReadTagsIntoCatalogue(WorksCatalogue &catalogue, const QList<ClipMedia> &clips,
                                    const MediaFolders &media, const TagReadProgress &progress)
{
    TagReadReport report;
    report.missingFolders = media.missing();
    QSet<QString> seen;
    const int total = int(clips.size());
    for (int done = 0; done < total; ++done) {
        // Asked before each clip with the number done so far. A false return ends the loop with
        // cancelled set, and the entries already recorded are kept.
        if (progress && !progress(done, total)) {
            report.cancelled = true;
            return report;
        }
        const auto &[title, mediaPath] = clips[done];
        // Clips are read once per WorkKey, and the first clip with a key wins; a clip whose key is
        // empty is skipped without any report entry.
        const QString key = WorkKey(title);
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        // The file the edit names is read where it is; a path of another machine is looked for by name.
        QStringList files;
        // A media path that names an existing file is read there; otherwise its last part is
        // looked up in the folders, and when that finds nothing either, the title is tried as a
        // file name.
        if (!mediaPath.trimmed().isEmpty())
            files = QFileInfo(mediaPath).isFile() ? QStringList{mediaPath} : media.filesNamed(mediaPath);
        if (files.isEmpty())
            files = media.filesNamed(title);
        if (files.isEmpty()) {
            report.notFound.append(title);
            continue;
        }
        // With several matches the first is read and every match is reported.
        if (files.size() > 1)
            report.ambiguous.append({title, files});
        AudioTags tags;
        // Only a reading Error is caught and recorded against the file; an Error from
        // catalogue.applyTags leaves the function.
        try {
            tags = ReadAudioTags(files.first());
        } catch (const Error &e) {
            report.unreadable.append({files.first(), e.message()});
            continue;
        }
        report.read.append(
            {title, files.first(), catalogue.applyTags(title, tags.asWorkFields(), files.first())});
    }
    // The closing call reports completion; its return value is ignored.
    if (progress)
        progress(total, total);
    return report;
}

// The lines come grouped by kind in a fixed order: missing folders, ambiguous names, unreadable
// files, titles not found, differing tags. A report with nothing in these lists gives an empty
// list.
QStringList DescribeTagReadReport(const TagReadReport &report)
{
    QStringList lines;
    for (const QString &folder : report.missingFolders)
        lines.append(QStringLiteral("Medienordner nicht lesbar: %1").arg(QDir::toNativeSeparators(folder)));
    for (const TagReadReport::Ambiguous &a : report.ambiguous) {
        QStringList files;
        for (const QString &f : a.files)
            files.append(QDir::toNativeSeparators(f));
        lines.append(QStringLiteral("Mehrere Dateien für \"%1\", gelesen wurde die erste: %2")
                         .arg(a.title, files.join(QStringLiteral(", "))));
    }
    for (const TagReadReport::Unreadable &u : report.unreadable)
        lines.append(QStringLiteral("Nicht lesbar: %1: %2").arg(QDir::toNativeSeparators(u.file), u.reason));
    for (const QString &title : report.notFound)
        lines.append(QStringLiteral("Keine Audiodatei gefunden: %1").arg(title));
    for (const TagReadReport::Read &r : report.read) {
        for (WorkField field : r.outcome.differing)
            lines.append(QStringLiteral("%1: %2 im Tag weicht vom eingegebenen Wert ab (%3)")
                             .arg(r.title, WorkFieldCaption(field), QDir::toNativeSeparators(r.file)));
    }
    return lines;
}

} // namespace tarvello
