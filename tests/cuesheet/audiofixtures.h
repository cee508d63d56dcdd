/*
 * Builds tiny audio files on the spot. Each stream function assembles a minimal file of one format
 * byte by byte with the little- and big-endian helpers. writeTaggedAudio writes that stream to
 * disk, closes it, then reopens the path through TagLib to add the tags. Mp3 and WavInfo set
 * native frames or INFO fields directly, while WavId3, Aiff and M4a go through the property map
 * from propertiesOf. Empty tag fields are skipped on every path, so a fixture carries only the
 * fields a test sets.
 */
#pragma once

// Small audio files made on the spot: a minimal valid stream of each format, then tags written by TagLib.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <taglib/aifffile.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

namespace audiofixtures {

// WavId3 and WavInfo produce the same WAV stream and differ only in which tag block
// writeTaggedAudio adds.
enum class Format { Mp3, WavId3, WavInfo, Aiff, M4a };

/// The works data a fixture carries; empty fields are not written.
struct Tags
{
    // Tests fill this by positional aggregate initialisation, so this field order, title first and
    // catalogue number last, is what their braces rely on.
    QString title, composer, lyricist, publisher, album, isrc, catalogueNo;
};

inline QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Wraps payload in an MP4 box: a 32-bit big-endian size that counts its own 8-byte header, then
// the four-character type. A 16-byte payload gives size 24.
inline QByteArray atom(const char *type, const QByteArray &payload)
{
    return be32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

/// Ten MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each) of silence.
inline QByteArray mp3Stream()
{
    // Each frame is a four-byte header followed by zeroed bytes. 417 is floor(144 × 128000 /
    // 44100) for an unpadded frame, so ten copies follow each other without gaps.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x44);
    return frame.repeated(10);
}

/// A PCM WAV, mono, 8 kHz, 16 bit, eight samples.
inline QByteArray wavStream()
{
    // The fmt chunk holds PCM format 1, one channel, 8000 Hz, a byte rate of 8000 × 2 = 16000 and
    // a block align of 2. The data chunk's 16 bytes are the eight 2-byte samples.
    const QByteArray fmt =
        QByteArray("fmt ") + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16);
    const QByteArray data = QByteArray("data") + le32(16) + QByteArray(16, '\0');
    // The RIFF size counts everything after itself: 4 for "WAVE" plus 24 for fmt and 24 for data,
    // giving 52.
    return QByteArray("RIFF") + le32(quint32(4 + fmt.size() + data.size())) + "WAVE" + fmt + data;
}

/// An AIFF, mono, 8 kHz, 16 bit, eight sample frames: COMM and SSND chunks.
inline QByteArray aiffStream()
{
    const QByteArray rate = QByteArray::fromHex("400BFA00000000000000"); // 8000 as 80-bit extended
    // COMM's 18 bytes are channels 1, eight sample frames, sample size 16 and the 10-byte rate.
    const QByteArray comm = QByteArray("COMM") + be32(18) + QByteArray::fromHex("0001") + be32(8) +
                            QByteArray::fromHex("0010") + rate;
    // SSND's size 24 covers its offset and block-size words, both 0, and 16 bytes of samples.
    const QByteArray ssnd = QByteArray("SSND") + be32(8 + 16) + be32(0) + be32(0) + QByteArray(16, '\0');
    // FORM's size is 4 for "AIFF" plus 26 for COMM and 32 for SSND, 62 in all.
    return QByteArray("FORM") + be32(quint32(4 + comm.size() + ssnd.size())) + "AIFF" + comm + ssnd;
}

/// An MPEG-4 audio file: ftyp, a movie header and a media-data box (no encoded audio; TagLib needs moov).
inline QByteArray m4aStream()
{
    // The fields of a version-0 mvhd: flags, creation and modification times at 0, timescale 1000,
    // duration 0, rate 1.0 in 16.16 fixed point and volume 1.0 in 8.8, then ten reserved bytes.
    QByteArray mvhd = be32(0) + be32(0) + be32(0) + be32(1000) + be32(0) + be32(0x00010000) +
                      QByteArray::fromHex("0100") + QByteArray(10, '\0');
    const quint32 matrix[] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
    for (quint32 m : matrix)
        mvhd += be32(m);
    // Six zeroed predefined words, then the next track ID.
    mvhd += QByteArray(24, '\0') + be32(2);
    return atom("ftyp", QByteArray("M4A ") + be32(0) + "M4A mp42isom") + atom("moov", atom("mvhd", mvhd)) +
           atom("mdat", QByteArray(16, '\0'));
}

inline TagLib::String tl(const QString &s)
{
    // Goes through std::wstring so characters beyond ASCII, such as the umlauts the tests use,
    // reach TagLib intact.
    return TagLib::String(s.toStdWString());
}

inline TagLib::PropertyMap propertiesOf(const Tags &tags)
{
    // The publisher goes under the key LABEL. Each set field becomes a one-element list, and an
    // empty field adds no key at all.
    TagLib::PropertyMap map;
    const auto put = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            map.insert(key, TagLib::StringList(tl(value)));
    };
    put("TITLE", tags.title);
    put("COMPOSER", tags.composer);
    put("LYRICIST", tags.lyricist);
    put("LABEL", tags.publisher);
    put("ALBUM", tags.album);
    put("ISRC", tags.isrc);
    put("CATALOGNUMBER", tags.catalogueNo);
    return map;
}

inline void addId3Frame(TagLib::ID3v2::Tag &tag, const char *id, const QString &value)
{
    if (value.isEmpty())
        return;
    // The frame is allocated here and handed to the tag by addFrame, which takes ownership of it.
    auto *frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(tl(value));
    tag.addFrame(frame);
}

/// Writes the stream of format to path and tags it; false when any step fails.
inline bool writeTaggedAudio(const QString &path, Format format, const Tags &tags)
{
    QFile file(path);
    QByteArray stream;
    switch (format) {
    case Format::Mp3:
        stream = mp3Stream();
        break;
    case Format::WavId3:
    case Format::WavInfo:
        stream = wavStream();
        break;
    case Format::Aiff:
        stream = aiffStream();
        break;
    case Format::M4a:
        stream = m4aStream();
        break;
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(stream) != stream.size())
        return false;
    // Closing flushes the written bytes before TagLib opens the same path on its own.
    file.close();
    const QByteArray name = QFile::encodeName(path);
    switch (format) {
    case Format::Mp3: {
        // The frames by their IDs, so that the publisher really is a TPUB frame.
        TagLib::MPEG::File f(name.constData(), false);
        TagLib::ID3v2::Tag *tag = f.ID3v2Tag(true);
        addId3Frame(*tag, "TIT2", tags.title);
        addId3Frame(*tag, "TCOM", tags.composer);
        addId3Frame(*tag, "TEXT", tags.lyricist);
        addId3Frame(*tag, "TPUB", tags.publisher);
        addId3Frame(*tag, "TALB", tags.album);
        addId3Frame(*tag, "TSRC", tags.isrc);
        // No text frame used above carries a catalogue number, so it goes into a user text frame
        // described as CATALOGNUMBER.
        if (!tags.catalogueNo.isEmpty()) {
            auto *frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF8);
            frame->setDescription("CATALOGNUMBER");
            frame->setText(tl(tags.catalogueNo));
            tag->addFrame(frame);
        }
        // Saving with the ID3v2 flag writes only that tag type.
        return f.isValid() && f.save(TagLib::MPEG::File::ID3v2);
    }
    case Format::WavId3: {
        TagLib::RIFF::WAV::File f(name.constData(), false);
        f.ID3v2Tag()->setProperties(propertiesOf(tags));
        return f.isValid() && f.save(TagLib::RIFF::WAV::File::ID3v2);
    }
    case Format::WavInfo: {
        TagLib::RIFF::WAV::File f(name.constData(), false);
        TagLib::RIFF::Info::Tag *info = f.InfoTag();
        const auto put = [&](const char *id, const QString &value) {
            if (!value.isEmpty())
                info->setFieldText(id, tl(value));
        };
        put("INAM", tags.title);
        put("IMUS", tags.composer);
        // RIFF INFO gets only these five fields. ISRC and catalogue number are never written,
        // which is why the tests expect them empty for this format.
        put("IWRI", tags.lyricist);
        put("IPUB", tags.publisher);
        put("IPRD", tags.album);
        return f.isValid() && f.save(TagLib::RIFF::WAV::File::Info);
    }
    case Format::Aiff: {
        TagLib::RIFF::AIFF::File f(name.constData(), false);
        f.tag()->setProperties(propertiesOf(tags));
        return f.isValid() && f.save();
    }
    case Format::M4a: {
        TagLib::MP4::File f(name.constData(), false);
        // setProperties returns what it could not store. Any leftover makes the fixture report
        // failure instead of silently losing a field.
        const TagLib::PropertyMap rejected = f.setProperties(propertiesOf(tags));
        return f.isValid() && rejected.isEmpty() && f.save();
    }
    }
    // Reached only for a value outside the enum, since every case above returns.
    return false;
}

} // namespace audiofixtures
