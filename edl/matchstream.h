#pragma once

#include "edl/musicpattern.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>

namespace tarvello {

/// The groups of one match as views: valid only while the callback that receives them runs.
struct MusicMatchGroups
{
    std::array<QStringView, 5> groups;
    /// Group n, counted from 1 as in the pattern.
    QStringView group(int n) const { return groups[size_t(n - 1)]; }
};

/// The matches of a pattern over a text that arrives in pieces, with the same matches, groups and order as
/// FindMusicMatch over the whole text. Every piece but the last must end just after a CR LF: timecodes and
/// clip names never span a line break, so only timecodes still waiting for their clip name carry over.
class MusicMatchStream
{
public:
    using Callback = std::function<void(const MusicMatchGroups &)>;

    explicit MusicMatchStream(MusicPattern pattern);

    /// Searches the next piece and calls onMatch for every match that ends in it, in text order.
    void feed(QStringView piece, const Callback &onMatch);

private:
    MusicPattern fPattern;
    MusicTimecodeLayout fLayout;
    bool fWaiting = false; ///< timecodes of an earlier piece wait for their clip name
    std::array<char16_t, 64> fTimecodes{};
};

/// One cue row as views, valid only during the callback: TcIn, TcOut, Duration, Title; a row that an error
/// broke off has only TcIn and TcOut (complete is false).
struct CueRowView
{
    QStringView tcIn, tcOut, duration, title;
    bool complete = true;
};

/// The compute command over an event listing handed over line by line: splits each line with the cue
/// pattern and computes its duration, as ComputeCueTable does, without holding the whole listing. The
/// first error stops it; later lines are ignored.
class CueRowStream
{
public:
    using Callback = std::function<void(const CueRowView &)>;

    /// The frame-rate text is read (by locale) when the first row needs it, so its error belongs to that row.
    CueRowStream(QString frameRateText, bool withoutFrames, QLocale locale, Callback onRow);

    /// One EventListing line (as FormatListingLine makes it, or any line of a listing).
    void addLine(QStringView line);
    /// The listing line of record-in, record-out and clip name, without building it first.
    void addListing(QStringView recordIn, QStringView recordOut, QStringView clipName);
    /// Whole listing lines, each followed by CR LF, searched where they lie: the views a row gets point
    /// into lines (all but a timecode that waited across a piece boundary).
    void addLines(QStringView lines);
    /// Computes the lines still buffered; call once after the last line.
    void finish();

    /// True once an error has stopped the computation.
    bool failed() const { return fStopped; }
    /// The message of the error that stopped the computation; empty while none has.
    const QString &error() const { return fError; }

private:
    void flushIfFull();
    void flush();
    void onMatch(const MusicMatchGroups &m);

    QString fFrameRateText;
    bool fWithoutFrames;
    QLocale fLocale;
    Callback fOnRow;
    MusicMatchStream fMatches{MusicPattern::Cue};
    MusicMatchStream::Callback fMatchCallback;
    QString fBuffer; ///< whole listing lines, each followed by CR LF
    std::optional<double> fFrameRate;
    QString fError;
    bool fStopped = false;
};

} // namespace tarvello
