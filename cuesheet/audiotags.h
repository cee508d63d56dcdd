#pragma once

#include "cuesheet/workscatalogue.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvello {

/// The works data an audio file's tags carry.
struct AudioTags
{
    QString title; ///< the title as tagged
    QString composer;
    QString lyricist;
    QString publisher; ///< ID3 TPUB (TagLib's LABEL), the music publisher
    QString album;     ///< album: the library or label the track comes from
    QString catalogueNo;
    QString isrc;

    /// The values as catalogue fields: title fills Title, album fills Label. Every field a tag can
    /// fill is present, empty where the file has no such tag, so that the catalogue can drop a value
    /// whose tag has gone.
    QMap<WorkField, QString> asWorkFields() const;
};

/// Reads the tags of an MP3, WAV, AIFF, M4A or any other file TagLib knows, without writing to it: ID3v2
/// frames (TCOM, TEXT, TPUB, TALB, TSRC, TXXX:CATALOGNUMBER), RIFF INFO (IMUS, IWRI, IPUB, IPRD, INAM)
/// and iTunes-style atoms. Several values of one field are joined with " / ". Throws Error with the
/// reason when the file cannot be opened or is no audio file TagLib can read.
AudioTags ReadAudioTags(const QString &path);

/// The regular files under some folders (and all their subfolders, symbolic links not followed), found by
/// file name without case and in Unicode normal form C, so that a name written decomposed (as copied
/// from a Mac) finds the file and the other way round.
class MediaFolders
{
public:
    /// Lists the folders' files once; folders that do not exist or cannot be read are kept in missing().
    explicit MediaFolders(const QStringList &folders);

    /// The files named name (without case: "Sunrise.mp3" finds "SUNRISE.MP3"; a path finds files of
    /// its last part, "C:\\Media\\Sunrise.mp3" as well), in the order of the folders, then by path.
    QStringList filesNamed(const QString &name) const;
    QStringList missing() const { return fMissing; }

private:
    QHash<QString, QStringList> fByName; ///< by case-folded file name
    QStringList fMissing;
};

/// What reading the tags of a production's titles did.
struct TagReadReport
{
    struct Read
    {
        QString title;
        QString file;
        TagMergeOutcome outcome;
    };
    struct Ambiguous
    {
        QString title;
        QStringList files; ///< every match; the first was read
    };
    struct Unreadable
    {
        QString file;
        QString reason;
    };
    QList<Read> read;
    QList<Ambiguous> ambiguous;
    QList<Unreadable> unreadable;
    QStringList notFound;       ///< titles without a file of that name
    QStringList missingFolders; ///< media folders that could not be listed
    bool cancelled = false;     ///< the progress callback asked to stop; the clips read so far are stored
};

/// Told before each clip is read and once at the end (done == total): how many of the clips are done.
/// Returning false stops the reading before the next clip. Called on the reading thread.
using TagReadProgress = std::function<bool(int done, int total)>;

/// A clip of the edit and the media file the edit names for it (an EDL's "* SOURCE FILE:"; "" when
/// none).
struct ClipMedia
{
    QString clip;
    QString mediaPath;
};

/// For every clip (duplicates read once), reads the tags of its media file when that file exists, else of
/// the first file under the media folders named as the clip's media file, else as the clip, into the
/// catalogue (WorksCatalogue::applyTags). Each clip's tags are stored in their own transaction, so a
/// cancelled reading keeps what it read. Throws the catalogue's Error.
TagReadReport ReadTagsIntoCatalogue(WorksCatalogue &catalogue, const QList<ClipMedia> &clips,
                                    const MediaFolders &media, const TagReadProgress &progress = {});
/// The same for clips without a media file.
TagReadReport ReadTagsIntoCatalogue(WorksCatalogue &catalogue, const QStringList &titles,
                                    const MediaFolders &media);

/// The report as readable German lines: ambiguous names, unreadable files, titles without a file,
/// missing folders and tags that differ from the user's values; nothing when all went well.
QStringList DescribeTagReadReport(const TagReadReport &report);

} // namespace tarvello
