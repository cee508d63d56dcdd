#pragma once

// The cursor the XML timeline readers (xmeml, FCPXML) walk a file with, refusing what would let a
// hostile file expand, reach outside itself or run for hours.

#include "timeline/timelinelimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

namespace tarvello {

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
    QBuffer fBuffer; // the reader's device over fBytes
    QXmlStreamReader fXml;
    int fDepth = 0;
};

} // namespace tarvello
