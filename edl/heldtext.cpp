#include "edl/heldtext.h"

#include "base/errors.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tarvello {

namespace {

constexpr qsizetype kChunkBytes = 1024 * 1024;
// Text up to this size is held as it is.
constexpr qint64 kPlainBytes = 16 * 1024 * 1024;
// zlib's fastest level.
constexpr int kCompressionLevel = 1;

} // namespace

HeldText HeldText::fromUtf8(QByteArrayView utf8)
{
    HeldText text;
    text.fOpen = utf8.toByteArray();
    text.fSize = utf8.size();
    return text;
}

void HeldText::append(QStringView text)
{
    // Encoded straight into the open chunk; a chunk is closed once it is full, at the end of an append,
    // so that one append (a block of the clean-up) is never split.
    QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype old = fOpen.size();
    fOpen.resize(old + encoder.requiredSpace(text.size()));
    char *end = encoder.appendToBuffer(fOpen.data() + old, text);
    fOpen.resize(end - fOpen.constData());
    fSize += fOpen.size() - old;
    if (fOpen.size() >= kChunkBytes)
        closeChunk();
}

void HeldText::closeChunk()
{
    Chunk chunk;
    chunk.compressed = fSize > kPlainBytes;
    chunk.bytes = chunk.compressed ? qCompress(fOpen, kCompressionLevel) : fOpen;
    fChunks.append(chunk);
    fOpen = QByteArray();
}

bool HeldText::forEachChunk(const std::function<bool(QByteArrayView chunk)> &read) const
{
    for (const Chunk &chunk : fChunks) {
        if (!chunk.compressed) {
            if (!read(chunk.bytes))
                return false;
            continue;
        }
        const QByteArray bytes = qUncompress(chunk.bytes);
        if (bytes.isEmpty()) // only when memory runs out: our own chunks are never damaged
            throw std::bad_alloc();
        if (!read(bytes))
            return false;
    }
    return fOpen.isEmpty() || read(fOpen);
}

QString HeldText::toString() const
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(toUtf8());
}

QByteArray HeldText::toUtf8() const
{
    QByteArray all;
    all.reserve(fSize);
    forEachChunk([&all](QByteArrayView chunk) {
        all += chunk;
        return true;
    });
    return all;
}

} // namespace tarvello
