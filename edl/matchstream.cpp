#include "edl/matchstream.h"

#include "base/errors.h"
#include "edl/eventlisting.h"
#include "edl/timecode.h"

#include <algorithm>

namespace tarvello {

MusicMatchStream::MusicMatchStream(MusicPattern pattern) : fPattern(pattern), fLayout(MusicTimecodes(pattern))
{
}

void MusicMatchStream::feed(QStringView piece, const Callback &onMatch)
{
    qsizetype from = 0;
    for (;;) {
        // Where the timecodes stand: in this piece, or kept from an earlier one.
        const char16_t *timecodes = fTimecodes.data();
        qsizetype nameFrom = 0;
        if (!fWaiting) {
            const qsizetype s = FindMusicTimecodes(fPattern, piece, from);
            if (s < 0)
                return;
            timecodes = piece.utf16() + s;
            nameFrom = s + fLayout.length;
        }
        const auto name = FindMusicClipName(fPattern, piece, nameFrom);
        if (!name) {
            // No later timecodes can find a clip name before this one's: only a clip name is searched
            // for from now on.
            if (!fWaiting)
                std::copy_n(timecodes, fLayout.length, fTimecodes.data());
            fWaiting = true;
            return;
        }
        MusicMatchGroups m;
        for (int t = 0; t < fLayout.count; ++t)
            m.groups[size_t(t)] = QStringView(timecodes + t * fLayout.stride, 11);
        m.groups[size_t(fLayout.count)] = piece.sliced(name->begin, name->length());
        fWaiting = false;
        onMatch(m);
        from = name->end;
    }
}

namespace {

// Lines are computed in pieces of about this many characters.
constexpr qsizetype kCuePieceChars = 32 * 1024;

} // namespace

CueRowStream::CueRowStream(QString frameRateText, bool withoutFrames, QLocale locale, Callback onRow)
    : fFrameRateText(std::move(frameRateText)), fWithoutFrames(withoutFrames), fLocale(std::move(locale)),
      fOnRow(std::move(onRow)), fMatchCallback([this](const MusicMatchGroups &m) { onMatch(m); })
{
    fBuffer.reserve(kCuePieceChars + 256);
}

void CueRowStream::addLine(QStringView line)
{
    if (fStopped)
        return;
    fBuffer += line;
    fBuffer += u"\r\n";
    flushIfFull();
}

void CueRowStream::addListing(QStringView recordIn, QStringView recordOut, QStringView clipName)
{
    if (fStopped)
        return;
    AppendListingLine(fBuffer, recordIn, recordOut, clipName);
    fBuffer += u"\r\n";
    flushIfFull();
}

void CueRowStream::addLines(QStringView lines)
{
    flush();
    // Pieces of about kCuePieceChars, each ending just after a CR LF, as the buffer would be fed.
    while (!fStopped && !lines.isEmpty()) {
        qsizetype end = lines.size();
        if (lines.size() > kCuePieceChars) {
            const qsizetype crlf = lines.indexOf(u"\r\n", kCuePieceChars);
            if (crlf >= 0)
                end = crlf + 2;
        }
        fMatches.feed(lines.first(end), fMatchCallback);
        lines = lines.sliced(end);
    }
}

void CueRowStream::finish()
{
    flush();
}

void CueRowStream::flushIfFull()
{
    if (fBuffer.size() >= kCuePieceChars)
        flush();
}

void CueRowStream::flush()
{
    if (!fStopped && !fBuffer.isEmpty())
        fMatches.feed(fBuffer, fMatchCallback);
    fBuffer.resize(0); // keeps the capacity for the next piece
}

void CueRowStream::onMatch(const MusicMatchGroups &m)
{
    if (fStopped)
        return;
    CueRowView row{m.group(1), m.group(2), {}, {}, false};
    char16_t duration[kDurationTextCapacity];
    try {
        if (!fFrameRate)
            fFrameRate = ReadFrameRate(fFrameRateText, fLocale);
        const auto framesOut = TimecodeToFrames(row.tcOut, *fFrameRate);
        const auto framesIn = TimecodeToFrames(row.tcIn, *fFrameRate);
        const qint32 frames = FrameDifference(framesOut, framesIn);
        row.duration = QStringView(duration, WriteDuration(frames, *fFrameRate, fWithoutFrames, duration));
    } catch (const Error &e) {
        fError = e.message();
        fStopped = true;
        fOnRow(row); // the broken-off row keeps its two timecodes
        return;
    }
    row.title = m.group(3);
    row.complete = true;
    fOnRow(row);
}

} // namespace tarvello
