#pragma once

#include <QByteArray>
#include <QString>

namespace tarvello {

/// The contact message as text: three empty lines, "Neu Nachrichten:", then the address, the subject
/// and the text in a fixed frame. Line breaks are kept as given; see ContactMessageFileText().
/// Example: ("a@b", "Hi", "x") -> "\r\n\r\n\r\nNeu Nachrichten:\r\nEmail: a@b:\r\nBetref:  Hi:\r\n\r\n Text:
/// x"
QString BuildContactMessage(const QString &email, const QString &subject, const QString &text);

/// The text as written line by line: every line break (CR LF, a lone CR, a lone LF) becomes CR LF,
/// and a final CR LF is added when the text does not end with a break. "a\nb" -> "a\r\nb\r\n";
/// "a\n\r" -> "a\r\n\r\n" (LF then CR are two breaks); "" -> "".
QString ContactMessageFileText(const QString &message);

/// The bytes uploaded for a message: ContactMessageFileText() in Windows-1252 with best-fit
/// replacements, no byte-order mark.
QByteArray ContactMessageBytes(const QString &message);

} // namespace tarvello
