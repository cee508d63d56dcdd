#include "online/responsetext.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace tarvello {

namespace {

struct MediaType
{
    QByteArray type;    ///< lower case, e.g. "text"
    QByteArray subtype; ///< lower case, e.g. "plain"
    QByteArray charset; ///< as given, without quotes; empty when absent
};

// The part before the first ';' is the media type. Each parameter named "charset" (any case) sets
// the charset, so a later one overwrites an earlier one. Example: `Text/XML; Charset="utf-8"`
// gives "text", "xml" and "utf-8". A type without '/' leaves the subtype empty.
MediaType ParseContentType(const QByteArray &value)
{
    MediaType m;
    const QList<QByteArray> parts = value.split(';');
    const QByteArray full = parts.value(0).trimmed().toLower();
    const qsizetype slash = full.indexOf('/');
    m.type = slash < 0 ? full : full.left(slash).trimmed();
    m.subtype = slash < 0 ? QByteArray() : full.mid(slash + 1).trimmed();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray cs = param.mid(eq + 1).trimmed();
        // The size check keeps a lone '"' as it is, since it is both the first and the last
        // character.
        if (cs.size() >= 2 && cs.startsWith('"') && cs.endsWith('"'))
            cs = cs.mid(1, cs.size() - 2);
        m.charset = cs.trimmed();
    }
    return m;
}

bool IsXmlSubtype(const QByteArray &subtype)
{
    return subtype == "xml" || subtype == "xml-external-parsed-entity" || subtype.endsWith("+xml");
}

QString DecodeAscii(const QByteArray &body)
{
    // Each byte becomes one QChar, so the length stays the same; any byte of 0x80 or above becomes
    // U+FFFD.
    QString text(body.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : body)
        *out++ = static_cast<unsigned char>(c) < 0x80 ? QChar(c) : QChar(QChar::ReplacementCharacter);
    return text;
}

// Windows-1252 differs from ISO-8859-1 only in 0x80..0x9F; the five undefined codes map to the C1
// control of the same value, as the platform's decoder does.
constexpr char16_t kWindows1252High[] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes outside 0x80..0x9F keep their Latin-1 code point; bytes inside it are looked up at index b
// - 0x80.
QString DecodeWindows1252(const QByteArray &body)
{
    QString text(body.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : body) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

/// Decodes by a charset name; false when the name is unknown.
bool DecodeByCharset(const QByteArray &body, const QByteArray &charset, QString &text)
{
    // Only the comparisons below use the lowered name; QStringDecoder gets the name as it was
    // given.
    const QByteArray cs = charset.toLower();
    if (cs == "us-ascii" || cs == "ascii") {
        text = DecodeAscii(body);
        return true;
    }
    if (cs == "iso-8859-1" || cs == "iso8859-1" || cs == "iso_8859-1" || cs == "latin1" || cs == "latin-1") {
        text = QString::fromLatin1(body);
        return true;
    }
    if (cs == "windows-1252" || cs == "cp1252" || cs == "x-cp1252") {
        text = DecodeWindows1252(body);
        return true;
    }
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
    // An unknown name returns false and leaves `text` untouched, so the caller picks the fallback.
    if (!decoder.isValid())
        return false;
    text = decoder.decode(body);
    return true;
}

/// The encoding named by an XML declaration at the very start of `body` (after a UTF-8 byte-order
/// mark), empty when there is none.
QByteArray XmlDeclaredEncoding(const QByteArray &body)
{
    // Only a declaration at the very start counts, so a leading comment or whitespace yields no
    // encoding.
    qsizetype start = body.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (body.mid(start, 5) != "<?xml")
        return {};
    const qsizetype end = body.indexOf("?>", start);
    if (end < 0)
        return {};
    const QByteArray declaration = body.mid(start + 5, end - start - 5);
    // This finds the first "encoding" in the declaration. Whitespace may surround '=' and the
    // value must be quoted; `encoding = 'cp1252'` yields "cp1252", while an unquoted value yields
    // nothing.
    const qsizetype key = declaration.indexOf("encoding");
    if (key < 0)
        return {};
    qsizetype i = key + 8;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '\t' ||
                                      declaration[i] == '\r' || declaration[i] == '\n'))
        ++i;
    if (i >= declaration.size() || declaration[i] != '=')
        return {};
    ++i;
    while (i < declaration.size() && (declaration[i] == ' ' || declaration[i] == '\t' ||
                                      declaration[i] == '\r' || declaration[i] == '\n'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i];
    const qsizetype close = declaration.indexOf(quote, i + 1);
    if (close < 0)
        return {};
    return declaration.mid(i + 1, close - i - 1).trimmed();
}

} // namespace

QString DecodeNewsText(const QByteArray &body, const QByteArray &contentType)
{
    const MediaType media = ParseContentType(contentType);
    QString text;
    // A charset in the header wins. If its name is unknown, the XML branch is skipped because the
    // charset is not empty, and the body is decoded as Latin-1.
    if (!media.charset.isEmpty() && DecodeByCharset(body, media.charset, text))
        return text;
    if (media.charset.isEmpty() && IsXmlSubtype(media.subtype)) {
        const QByteArray declared = XmlDeclaredEncoding(body);
        // The declared name is decoded over the whole body, including the mark. The Latin-1
        // fallback keeps the mark's bytes as characters.
        if (!declared.isEmpty() && DecodeByCharset(body, declared, text)) {
            // A UTF-8 mark before the declaration is no part of the text.
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            return text;
        }
    }
    return QString::fromLatin1(body);
}

QString DecodeResponseText(const QByteArray &body, const QByteArray &contentType)
{
    const MediaType media = ParseContentType(contentType);
    if (!media.charset.isEmpty()) {
        QString text;
        return DecodeByCharset(body, media.charset, text) ? text : QString::fromLatin1(body);
    }
    // Only type "text" is meant here: application/xml or application/rss+xml without a charset is
    // decoded as Latin-1.
    if (media.type == "text" && IsXmlSubtype(media.subtype))
        return DecodeAscii(body);
    return QString::fromLatin1(body);
}

// Compares UTF-16 code units without locale, so "B" sorts before "a" (0x42 < 0x61). A string that
// is a prefix of the other comes first: "ab" against "abc" gives -1.
int OrdinalCompare(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace tarvello
