#include "widgets/showntext.h"

QString ShownLine(QStringView line)
{
    if (line.size() <= kMaxShownLineLength)
        return line.toString();
    return line.first(kMaxShownLineLength).toString() + QChar(0x2026);
}

QString ShownLines(const QStringList &lines)
{
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u'\n';
        const QString &line = lines[i];
        if (line.size() <= kMaxShownLineLength) {
            text += line;
        } else {
            text += QStringView(line).first(kMaxShownLineLength);
            text += QChar(0x2026);
        }
    }
    return text;
}
