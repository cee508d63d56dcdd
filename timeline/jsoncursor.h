#pragma once

#include "timeline/timelineerror.h"
#include "timeline/timelinelimits.h"

#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>

namespace tarvello {

/// A forward-only reader over JSON text. Values are read or skipped where they lie: only what a timeline
/// needs is copied out, the rest (an .otio file is mostly metadata) is passed over.
class JsonCursor
{
public:
    JsonCursor(const QString &file, QByteArrayView bytes) : fFile(file), fText(bytes) {}

    /// The next value's first character ('{', '[', '"', a digit, 't', 'f', 'n'), 0 at the end.
    char peek()
    {
        skipBlanks();
        return fAt < fText.size() ? fText[fAt] : 0;
    }
    void enterObject() { enter('{'); }
    void enterArray() { enter('['); }
    /// The next key of the object entered last (its raw text between the quotes); false at its end.
    bool nextKey(QByteArrayView &key)
    {
        if (!nextMember('}'))
            return false;
        key = rawString();
        skipBlanks();
        expect(':');
        return true;
    }
    /// True when the array entered last has another element; false at its end.
    bool nextElement() { return nextMember(']'); }
    QString string();
    double number();
    /// true, false; null gives `otherwise`.
    bool boolean(bool otherwise);
    void skip();
    /// 1-based line of the next value; the lines are counted once, as the cursor moves on.
    qint64 line()
    {
        skipBlanks();
        fLine += std::count(fText.begin() + fCounted, fText.begin() + fAt, '\n');
        fCounted = fAt;
        return fLine;
    }
    bool atEnd()
    {
        skipBlanks();
        return fAt >= fText.size();
    }
    /// Where the cursor stands: the offset of the next character not read.
    qsizetype offset() const { return fAt; }
    /// 1-based line of an offset, counted only when asked (for an error): from the lines line() has
    /// counted where the offset lies beyond them, else from the start.
    qint64 lineAt(qsizetype offset) const;
    /// Throws the reader's error for malformed JSON, naming the line where the cursor stands.
    [[noreturn]] void fail(const QString &what) const
    {
        ThrowTimelineError(fFile, QStringLiteral("kein gültiges JSON (%1)").arg(what), lineAt(fAt));
    }

private:
    void skipBlanks()
    {
        while (fAt < fText.size() &&
               (fText[fAt] == ' ' || fText[fAt] == '\n' || fText[fAt] == '\r' || fText[fAt] == '\t'))
            ++fAt;
    }
    void expect(char c)
    {
        if (fAt >= fText.size() || fText[fAt] != c)
            fail(QStringLiteral("'%1' erwartet").arg(QLatin1Char(c)));
        ++fAt;
    }
    void enter(char open)
    {
        skipBlanks();
        expect(open);
        if (fFirst.size() >= kMaxTimelineNesting)
            fail(QStringLiteral("zu tief verschachtelt"));
        fFirst.append(true);
    }
    bool nextMember(char close);
    QByteArrayView rawString();

    QString fFile;
    QByteArrayView fText;
    qsizetype fAt = 0;
    qsizetype fCounted = 0; ///< the lines before it are counted in fLine
    qint64 fLine = 1;
    QVarLengthArray<bool, 64> fFirst; ///< per open object or array: no member read yet
};

} // namespace tarvello
