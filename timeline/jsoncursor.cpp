/*
 * Reads JSON text in place for the timeline readers. Objects and arrays are walked by nextMember
 * through one flag per open level, "no member read yet", which enter pushes and the closing
 * character pops. Strings are sliced raw and decoded only when they hold an escape, and skip
 * passes over a whole value with a depth counter. Line numbers are counted lazily, only when
 * needed, and every malformed input ends in fail.
 */
#include "timeline/jsoncursor.h"

#include <charconv>
#include <cmath>

namespace tarvello {

qint64 JsonCursor::lineAt(qsizetype offset) const
{
    // Reuses line()'s count when the offset lies at or beyond fCounted: with fCounted 100, fLine 5
    // and one newline between 100 and 120, offset 120 gives 6. An earlier offset is counted from
    // the start.
    offset = std::clamp<qsizetype>(offset, 0, fText.size());
    const bool afterCounted = offset >= fCounted;
    const qsizetype from = afterCounted ? fCounted : 0;
    return (afterCounted ? fLine : 1) + std::count(fText.begin() + from, fText.begin() + offset, '\n');
}

bool JsonCursor::nextMember(char close)
{
    skipBlanks();
    if (fAt < fText.size() && fText[fAt] == close) {
        ++fAt;
        fFirst.removeLast();
        return false;
    }
    // Each member after the first must follow a comma; clearing the flag makes the next call
    // demand one.
    if (!fFirst.last())
        expect(',');
    fFirst.last() = false;
    skipBlanks();
    return true;
}

// The text between a string's quotes as written (escapes not decoded).
QByteArrayView JsonCursor::rawString()
{
    skipBlanks();
    expect('"');
    const qsizetype begin = fAt;
    while (fAt < fText.size() && fText[fAt] != '"')
        fAt += fText[fAt] == '\\' ? 2 : 1;
    if (fAt >= fText.size())
        fail(QStringLiteral("Zeichenkette ohne Ende"));
    // The length is taken before fAt steps past the closing quote.
    return fText.sliced(begin, fAt++ - begin);
}

QString JsonCursor::string()
{
    const QByteArrayView raw = rawString();
    if (!raw.contains('\\'))
        return QString::fromUtf8(raw);
    QString text;
    qsizetype plain = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\')
            continue;
        text += QString::fromUtf8(raw.sliced(plain, i - plain));
        const char c = i + 1 < raw.size() ? raw[i + 1] : 0;
        switch (c) {
        case 'n':
            text += u'\n';
            break;
        case 't':
            text += u'\t';
            break;
        case 'r':
            text += u'\r';
            break;
        case 'b':
            text += u'\b';
            break;
        case 'f':
            text += u'\f';
            break;
        // Four hex digits give one UTF-16 unit; a surrogate pair arrives as two escapes, appended
        // one after the other.
        case 'u': {
            bool ok = false;
            const ushort unit =
                i + 6 <= raw.size() ? raw.sliced(i + 2, 4).toByteArray().toUShort(&ok, 16) : 0;
            if (!ok)
                fail(QStringLiteral("ungültiges \\u"));
            text += QChar(unit);
            // Together with the ++i below, this steps past the whole "uXXXX".
            i += 4;
            break;
        }
        default:
            text += QLatin1Char(c);
            break;
        }
        ++i;
        plain = i + 1;
    }
    text += QString::fromUtf8(raw.sliced(plain));
    return text;
}

double JsonCursor::number()
{
    skipBlanks();
    const char *begin = fText.data() + fAt;
    const char *end = fText.data() + fText.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop == begin || !std::isfinite(value))
        fail(QStringLiteral("Zahl erwartet"));
    fAt += stop - begin;
    return value;
}

bool JsonCursor::boolean(bool otherwise)
{
    const char c = peek();
    const QByteArrayView rest = fText.sliced(fAt);
    if (c == 't' && rest.startsWith("true")) {
        fAt += 4;
        return true;
    }
    if (c == 'f' && rest.startsWith("false")) {
        fAt += 5;
        return false;
    }
    if (c == 'n' && rest.startsWith("null")) {
        fAt += 4;
        return otherwise;
    }
    fail(QStringLiteral("true oder false erwartet"));
}

// Skips one value of any kind, its nesting counted without recursion.
void JsonCursor::skip()
{
    // Counts only brackets opened inside this value, so a scalar leaves depth 0 and the loop runs
    // once.
    qsizetype depth = 0;
    do {
        const char c = peek();
        if (c == '"') {
            rawString();
        } else if (c == '{' || c == '[') {
            if (fFirst.size() + ++depth > kMaxTimelineNesting)
                fail(QStringLiteral("zu tief verschachtelt"));
            ++fAt;
        } else if (c == '}' || c == ']') {
            // A closing bracket at depth 0 belongs to an enclosing container, so it cannot start a
            // value.
            if (--depth < 0)
                fail(QStringLiteral("Wert erwartet"));
            ++fAt;
        } else if (c == ',' || c == ':') {
            if (depth == 0)
                fail(QStringLiteral("Wert erwartet"));
            ++fAt;
        } else if (c == 0) {
            fail(QStringLiteral("unerwartetes Ende"));
        } else {
            // A number or literal: up to the next delimiter.
            const qsizetype begin = fAt;
            // Stops before a delimiter, so in "12}" the '}' is left for the caller.
            while (fAt < fText.size() && !QByteArrayView(",:]} \t\r\n").contains(fText[fAt]))
                ++fAt;
            if (fAt == begin)
                fail(QStringLiteral("Wert erwartet"));
        }
    } while (depth > 0);
}

} // namespace tarvello
