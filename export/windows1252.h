#pragma once

#include <QByteArray>
#include <QStringList>
#include <QStringView>

namespace tarvello {

/// Text in Windows-1252 as the ANSI conversion of a Western European desktop writes it: a character of
/// the code page becomes its byte, any other character its best-fit stand-in where the table has one
/// (fullwidth "Ａ" gives "A", "∅" gives 0xD8), else "?". A character outside the Basic Multilingual Plane
/// (a surrogate pair) and a lone surrogate each give one "?". No byte-order mark.
/// "Länge €" gives the bytes 4C E4 6E 67 65 20 80.
QByteArray EncodeWindows1252(QStringView text);

/// EncodeWindows1252(text) appended to bytes, without an array of its own.
void AppendWindows1252(QByteArray &bytes, QStringView text);

/// The byte for one UTF-16 code unit by the same table; '?' when it has none (surrogates included).
char Windows1252Byte(char16_t code);

/// The text as its Windows-1252 bytes spell it in ASCII: every character that the encoder writes as an
/// ASCII byte (a best-fit stand-in or "?") becomes that ASCII character, the others stay. Quoting and
/// escaping run on this text, so that a fullwidth "＜", written as "<", is escaped like "<" itself.
/// "a＜b，c" gives "a<b,c"; "Länge €" stays as it is. Encoding the result gives the same bytes.
QString AsWrittenInWindows1252(QStringView text);

/// Lines as a text file is written: each line, the last one too, followed by CR LF, in Windows-1252.
/// {"a", "b"} gives "a\r\nb\r\n"; {} gives an empty array.
QByteArray Windows1252Lines(const QStringList &lines);

} // namespace tarvello
