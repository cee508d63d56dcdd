/*
 * Keeps an event listing as one text plus the offset where each line starts; every append records
 * the current text size as the new start, then adds the line and CR LF, and line() slices between
 * neighbouring starts.
 */
#include "edl/listingtext.h"

#include "edl/eventlisting.h"

namespace tarvello {

ListingText::ListingText(const QStringList &lines)
{
    fStarts.reserve(lines.size());
    for (const QString &line : lines)
        append(line);
}

QStringView ListingText::line(qsizetype index) const
{
    const qsizetype start = fStarts.at(index);
    // The next line's start, or the text's end for the last line, bounds this line.
    const qsizetype end = index + 1 < fStarts.size() ? fStarts[index + 1] : fText.size();
    // Drops the two characters of CR LF: a line "ab\r\n" at 0 with end 4 gives length 2.
    return QStringView(fText).sliced(start, end - start - 2);
}

void ListingText::append(QStringView line)
{
    fStarts.append(fText.size());
    fText += line;
    fText += u"\r\n";
}

void ListingText::appendListing(QStringView recordIn, QStringView recordOut, QStringView clipName)
{
    fStarts.append(fText.size());
    AppendListingLine(fText, recordIn, recordOut, clipName);
    fText += u"\r\n";
}

void ListingText::clear()
{
    fText.clear();
    fStarts.clear();
}

QStringList ListingText::toStringList() const
{
    QStringList lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append(line(i).toString());
    return lines;
}

} // namespace tarvello
