#pragma once

#include "edl/matchstream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

namespace tarvello {

class HeldText;

/// An EDL's bytes decoded a block at a time, as DecodeEdlText decodes them all: the byte-order mark
/// dropped, line breaks written as CR LF, the text cut at a NUL. Blocks end just after a line break
/// where the clean-up cannot join two lines (not " " before it and "*" after it), so cleaning and
/// listing block by block gives what cleaning and listing the whole text gives.
class EdlBlockReader
{
public:
    /// Checks that the bytes are well-formed UTF-8 (throws the reader's Error otherwise). A block holds at
    /// least blockBytes bytes unless the text ends first; bytes must outlive the reader. keepByteOrderMark
    /// reads a leading U+FEFF as text (for text that was an EDL's once already).
    explicit EdlBlockReader(QByteArrayView bytes, qsizetype blockBytes = 256 * 1024,
                            bool keepByteOrderMark = false);

    /// Decodes the next block into text, replacing what it held and keeping its capacity. False, with
    /// text left empty, when no block is left.
    bool next(QString &text);

    /// The length of the whole decoded text in UTF-16 units (before the clean-up), measured by a pass
    /// over the bytes when asked: a reader of one piece of a file never needs it.
    qsizetype decodedLength() const;
    /// Bytes decoded so far, and in all (up to a NUL), for progress reports.
    qsizetype bytesDone() const { return fPos - fBegin; }
    qsizetype bytesTotal() const { return fEnd - fBegin; }

private:
    qsizetype blockEnd(qsizetype from) const;

    QByteArrayView fBytes;
    qsizetype fBlockBytes;
    qsizetype fBegin = 0;
    qsizetype fEnd = 0; ///< at the first NUL, or the end of the bytes
    qsizetype fPos = 0;
};

/// How a long job reports and stops: progress(done, total) after each block, and cancelled() asked as
/// often; either may be empty. Both run on the job's thread.
struct JobControl
{
    std::function<void(qint64 done, qint64 total)> progress;
    std::function<bool()> cancelled;
};

/// Receives an EDL's cleaned text block by block and its listing matches (record-in, record-out and
/// clip name, views valid during the call).
struct ListingSink
{
    /// Called once before the first block with the decoded text's length (an upper bound of the cleaned one).
    std::function<void(qsizetype decodedLength)> measured;
    std::function<void(QStringView cleanedBlock)> cleaned;
    std::function<void(QStringView recordIn, QStringView recordOut, QStringView clipName)> listed;
};

/// Decodes, cleans (CleanEdlText) and lists (the listing pattern) an EDL's bytes block by block, handing
/// both to sink as they come. Throws the reader's Error for bytes that are not UTF-8, before anything
/// reaches the sink. Returns false when control's cancelled() said so (the sink has then seen a part).
bool ListEdlBytes(QByteArrayView bytes, const ListingSink &sink, const JobControl &control = {},
                  qsizetype blockBytes = 256 * 1024);

/// ListEdlBytes for the file at path, read in pieces of about pieceBytes: a first pass checks the UTF-8
/// (throwing the reader's Error before anything reaches the sink)
/// and finds a NUL, a second one decodes, cleans and lists. measured() gets the text's size in bytes.
/// Throws the "Cannot open file" Error as ReadEdlBytes does.
bool ListEdlFileInPieces(const QString &path, const ListingSink &sink, const JobControl &control = {},
                         qsizetype pieceBytes = 4 * 1024 * 1024, qsizetype blockBytes = 256 * 1024);

/// The second clean-up of text already cleaned once (the held text of an opened EDL), with its listing:
/// ListEdlBytes for that text, except that a leading U+FEFF stays text. measured() gets its size in bytes.
bool RelistHeldText(const HeldText &text, const ListingSink &sink, const JobControl &control = {},
                    qsizetype blockBytes = 256 * 1024);

} // namespace tarvello
