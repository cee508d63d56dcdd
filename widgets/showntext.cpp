#include "widgets/showntext.h"

namespace {

/// Appends line as it is shown: cut to kMaxShownLineLength characters plus an ellipsis when longer.
void appendShown(QString &text, QStringView line)
{
    if (line.size() <= kMaxShownLineLength) {
        text += line;
    } else {
        text += line.first(kMaxShownLineLength);
        text += QChar(0x2026);
    }
}

} // namespace

QString ShownLine(QStringView line)
{
    QString text;
    appendShown(text, line);
    return text;
}

QString ShownLines(const QStringList &lines)
{
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += u'\n';
        appendShown(text, lines[i]);
    }
    return text;
}
