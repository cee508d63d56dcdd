#pragma once

#include <QByteArray>
#include <QString>

namespace tarvello {

/// Decodes an HTTP response body by its Content-Type header value (empty when the response had none).
///  - a "charset" parameter names the encoding: "text/plain; charset=utf-8" decodes UTF-8;
///  - a "text/..." type without charset is ISO-8859-1, except "text/xml",
///    "text/xml-external-parsed-entity" and "text/...+xml", which are US-ASCII
///    (bytes above 127 become U+FFFD);
///  - no header, another type without charset, or a charset that is unknown: each byte becomes the
///    character of the same code (ISO-8859-1).
/// Nothing is trimmed: "3.4.0\r\n" stays "3.4.0\r\n".
QString DecodeResponseText(const QByteArray &body, const QByteArray &contentType);

/// Decodes the news text: by the "charset" parameter of its Content-Type; for an XML media type
/// ("text/xml", "application/xml", ".../...+xml") without that parameter, by the encoding its XML
/// declaration names (<?xml version="1.0" encoding="UTF-8"?>); otherwise, or when the encoding is
/// unknown, each byte becomes the character of the same code (ISO-8859-1). Nothing is trimmed.
QString DecodeNewsText(const QByteArray &body, const QByteArray &contentType);

/// Ordinal comparison by UTF-16 code units (unsigned); a text that begins another is the smaller one.
/// Returns < 0, 0 or > 0. Not numeric: "3.10.0" < "3.4.0" and "3.4.0\r\n" > "3.4.0".
int OrdinalCompare(const QString &a, const QString &b);

} // namespace tarvello
