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

/// The byte for one UTF-16 code unit by the same table; '?' when it has none (surrogates included).
char Windows1252Byte(char16_t code);

/// Lines as a text file is written: each line, the last one too, followed by CR LF, in Windows-1252.
/// {"a", "b"} gives "a\r\nb\r\n"; {} gives an empty array.
QByteArray Windows1252Lines(const QStringList &lines);

} // namespace tarvello
