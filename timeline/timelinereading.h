#pragma once

// What the readers of editing-system timelines (xmeml, FCPXML, OpenTimelineIO) share: the limits that
// keep a hostile file from hanging or exhausting the machine, a cursor over XML that never loads anything
// from outside the file, how a clip becomes a named music use, and media URLs turned into local paths.
// (The error they throw and what they tell about clips have headers of their own, included here.)

#include "timeline/fraction.h"
#include "timeline/musictimeline.h"
#include "timeline/timelineerror.h"
#include "timeline/timelinetelling.h"

#include <QBuffer>
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

namespace tarvello {

/// Elements (or JSON values) nested deeper than this are refused: no real timeline comes close.
inline constexpr int kMaxTimelineNesting = 256;
/// Nested sequences / compound clips / stacks deeper than this are refused (also catches a sequence that
/// contains itself).
inline constexpr int kMaxTimelineCompositionDepth = 32;
/// A record time beyond this many frames (about 46 days at 25 fps) is refused as a broken number.
inline constexpr qint64 kMaxTimelineFrames = 100'000'000;
/// More placed items than this (nested sequences and compound clips multiply them) are refused.
inline constexpr qsizetype kMaxTimelineUses = 1'000'000;
/// An XML element with more attributes than this is refused: Qt's reader compares each attribute with
/// every one before it, so the time grows with the square of their number. Real elements have a dozen.
inline constexpr int kMaxXmlAttributes = 1000;

/// The line of the first tag in XML bytes with more than kMaxXmlAttributes attributes, 0 when none has.
/// The bytes are read as Qt's reader reads them: UTF-8 (or another ASCII-based encoding), UTF-16 or UTF-32.
/// One pass, without parsing the document.
qint64 LineOfCrowdedXmlTag(QByteArrayView bytes);
/// The encoding the XML declaration names when LineOfCrowdedXmlTag cannot see the markup in it (UTF-7,
/// EBCDIC, ISO-2022, or a width other than that of the units found); "" for the encodings of real files:
/// UTF-8, the ASCII-based ones, UTF-16, UTF-32, or none named.
QString UnwalkableXmlEncoding(QByteArrayView bytes);

/// The role a timeline gives a clip's audio, as far as music is concerned.
enum class AudioRole { None, Music, NotMusic };

/// Fills clip, title, mediaPath and kind of a use from the clip's name and the media file it names:
/// a name ending in an audio extension is music titled by the name up to that extension; else a media
/// file name with one gives the title; a Music role makes the use music even without an extension, a
/// NotMusic role makes it no music whatever its name. Anything else is Unnamed.
void NameTimelineUse(MusicUse &use, const QString &clipName, const QString &mediaPath, AudioRole role);

/// A media URL as a path: "file://localhost/D%3a/media/x.wav" gives "D:/media/x.wav",
/// "file:///Volumes/M/x.mov" gives "/Volumes/M/x.mov"; a relative reference is resolved against baseDir;
/// anything that is no file URL is kept as written.
QString MediaPathFromUrl(const QString &url, const QString &baseDir);

/// One copy of each distinct string a reader keeps (roles, track names, file names repeat thousands of
/// times in a long timeline).
class StringPool
{
public:
    QString operator()(const QString &text)
    {
        const auto found = fStrings.constFind(text);
        if (found != fStrings.constEnd())
            return *found;
        fStrings.insert(text);
        return text;
    }

private:
    QSet<QString> fStrings;
};

/// Frames held in 64 bits and inside kMaxTimelineFrames, or the reader's error.
qint64 CheckedFrames(const QString &file, __int128 frames, qint64 line = 0);

/// A forward-only cursor over an XML timeline. It refuses a document type that declares entities (so no
/// entity is ever expanded, nor one loaded from outside: Qt's reader never fetches external ones) or
/// attribute lists (whose defaults Qt's reader would add to every element named), an element with more
/// than kMaxXmlAttributes attributes, nesting deeper than kMaxTimelineNesting, and malformed XML, each
/// with the file and line.
class TimelineXml
{
public:
    TimelineXml(const QString &file, QByteArray bytes);
    /// Lets go of the bytes once everything needed has been read.
    void release();

    /// Moves to the document's root element and returns its name (empty for a document without one).
    QStringView root();
    /// Moves to the next child element of the current element; false (positioned on its end) when none is
    /// left. Text, comments and processing instructions between children are skipped.
    bool nextChild();
    /// The current element's name / an attribute (empty when missing).
    QStringView name() const { return fXml.name(); }
    QString attribute(const char *name) const
    {
        return fXml.attributes().value(QLatin1StringView(name)).toString();
    }
    bool hasAttribute(const char *name) const
    {
        return fXml.attributes().hasAttribute(QLatin1StringView(name));
    }
    /// The current element's text, trimmed, with the text of any child elements; leaves the cursor on its
    /// end.
    QString text();
    /// Skips the rest of the current element.
    void skip();
    qint64 line() const { return fXml.lineNumber(); }
    const QString &file() const { return fFile; }
    /// Throws the reader's error for the current line.
    [[noreturn]] void fail(const QString &what) const;
    /// An integer element or attribute value, refused when it is none or beyond kMaxTimelineFrames.
    qint64 integer(QStringView text) const;
    /// integer() of the current element's text.
    qint64 integerText();

private:
    QXmlStreamReader::TokenType next();

    QString fFile;
    QByteArray fBytes;
    QBuffer fBuffer; // read through a device, Qt decodes the text a piece at a time instead of all at once
    QXmlStreamReader fXml;
    int fDepth = 0;
};

} // namespace tarvello
