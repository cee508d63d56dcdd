/*
 * Builds event listing lines, each a record in, a record out and a clip name, from the matches of
 * the Listing pattern in cleaned EDL text.
 */
#include "conversion/eventlisting.h"

#include "conversion/cleanup.h"
#include "conversion/edlfile.h"
#include "conversion/musicpattern.h"

#include <exception>

namespace tarvello {

QString FormatListingLine(QStringView recordIn, QStringView recordOut, QStringView clipName)
{
    QString line;
    // Reserves the exact length: in, six spaces, out, eight spaces, then the name, as in
    // "01:00:00:00      01:00:05:00        SONG".
    line.reserve(recordIn.size() + 6 + recordOut.size() + 8 + clipName.size());
    line += recordIn;
    line += QStringLiteral("      ");
    line += recordOut;
    line += QStringLiteral("        ");
    line += clipName;
    return line;
}

EventListingResult BuildEventListing(const QStringList &cleanedLines)
{
    return BuildEventListingFromText(JoinLines(cleanedLines));
}

EventListingResult ListEdlFile(const QString &path)
{
    // The whole file is cleaned at once before any listing is built.
    QString text = ReadEdlText(path);
    CleanEdlText(text);
    return BuildEventListingFromText(text);
}

EventListingResult BuildEventListingFromText(QStringView text)
{
    EventListingResult result;
    try {
        qsizetype from = 0;
        // Each search starts at the end of the previous match, so matches never overlap.
        while (auto m = FindMusicMatch(MusicPattern::Listing, text, from)) {
            result.lines.append(FormatListingLine(m->group(text, 3), m->group(text, 4), m->group(text, 5)));
            from = m->whole.end;
        }
    } catch (const std::exception &) {
        result.failed = true; // the lines made so far stay
    }
    return result;
}

} // namespace tarvello
