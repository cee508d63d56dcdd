#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace tarvello {

/// The held lines of an EDL (its cleaned text, every line followed by CR LF) as UTF-8, in chunks of
/// about 1 MB. The first 16 MB stay as they are; chunks beyond are compressed (zlib, fastest level). The
/// text is read again only when a cancelled open dialog cleans it once more.
class HeldText
{
public:
    HeldText() = default;
    /// The UTF-8 of text, held as one piece (tests, small texts).
    static HeldText fromUtf8(QByteArrayView utf8);

    /// Appends text, encoded as UTF-8.
    void append(QStringView text);

    /// Its size in UTF-8 bytes.
    qint64 size() const { return fSize; }
    bool isEmpty() const { return fSize == 0; }

    /// Hands the text to read a chunk at a time, in order, as UTF-8; stops early when read returns false
    /// and then returns false too.
    bool forEachChunk(const std::function<bool(QByteArrayView chunk)> &read) const;
    /// The whole text as UTF-8 and as a QString (tests, small texts).
    QByteArray toUtf8() const;
    /// A leading U+FEFF is text here, not a byte-order mark to drop.
    QString toString() const;

    bool operator==(const HeldText &other) const { return toUtf8() == other.toUtf8(); }

private:
    void closeChunk();

    struct Chunk
    {
        QByteArray bytes;
        bool compressed = false;
    };
    QList<Chunk> fChunks; ///< all but the open one
    QByteArray fOpen;     ///< the chunk being filled
    qint64 fSize = 0;
};

} // namespace tarvello
