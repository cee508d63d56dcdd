/*
 * Frames the contact form's fields into one message, turns every line break into CR LF and encodes
 * the result for upload: ContactMessageBytes() feeds ContactMessageFileText() into
 * EncodeWindows1252(), while BuildContactMessage() only joins the fields and leaves their own
 * breaks as given.
 */
#include "online/contactmessage.h"

#include "export/windows1252.h"

namespace tarvello {

QString BuildContactMessage(const QString &email, const QString &subject, const QString &text)
{
    return QStringLiteral("\r\n\r\n\r\nNeu Nachrichten:\r\nEmail: ") + email + QStringLiteral(":") +
           QStringLiteral("\r\n") + QStringLiteral("Betref:  ") + subject + QStringLiteral(":") +
           QStringLiteral("\r\n") + QStringLiteral("\r\n") + QStringLiteral(" Text:  ") + text;
}

QString ContactMessageFileText(const QString &message)
{
    QString out;
    // Leaves room for some breaks that grow from one character to two, plus a final CR LF.
    out.reserve(message.size() + message.size() / 16 + 2);
    bool endsWithBreak = false;
    for (qsizetype i = 0; i < message.size(); ++i) {
        const QChar c = message[i];
        if (c == u'\r') {
            // A CR directly followed by LF is one break, so "a\r\nb" yields a single CR LF, not
            // two.
            if (i + 1 < message.size() && message[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\r\n");
            endsWithBreak = true;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
            endsWithBreak = true;
        } else {
            out += c;
            endsWithBreak = false;
        }
    }
    // An empty message stays empty instead of becoming a lone CR LF.
    if (!message.isEmpty() && !endsWithBreak)
        out += QStringLiteral("\r\n");
    return out;
}

QByteArray ContactMessageBytes(const QString &message)
{
    return EncodeWindows1252(ContactMessageFileText(message));
}

} // namespace tarvello
