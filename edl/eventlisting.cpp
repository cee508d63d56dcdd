#include "edl/eventlisting.h"

#include "base/errors.h"
#include "edl/edlblocks.h"
#include "edl/edlfile.h"
#include "edl/matchstream.h"

#include <exception>

namespace tarvello {

void AppendListingLine(QString &text, QStringView recordIn, QStringView recordOut, QStringView clipName)
{
    text += recordIn;
    text += u"      ";
    text += recordOut;
    text += u"        ";
    text += clipName;
}

QString FormatListingLine(QStringView recordIn, QStringView recordOut, QStringView clipName)
{
    QString line;
    line.reserve(recordIn.size() + 6 + recordOut.size() + 8 + clipName.size());
    AppendListingLine(line, recordIn, recordOut, clipName);
    return line;
}

EventListingResult BuildEventListing(const QStringList &cleanedLines)
{
    return BuildEventListingFromText(JoinLines(cleanedLines));
}

EventListingResult ListEdlFile(const QString &path)
{
    const QByteArray bytes = ReadEdlBytes(path);
    EventListingResult result;
    ListingSink sink;
    sink.listed = [&](QStringView recordIn, QStringView recordOut, QStringView clipName) {
        result.lines.append(FormatListingLine(recordIn, recordOut, clipName));
    };
    try {
        ListEdlBytes(bytes, sink);
    } catch (const Error &) {
        throw; // the reader's message about the file
    } catch (const std::bad_alloc &) {
        throw; // out of memory fails the command instead of breaking the listing off
    } catch (const std::exception &) {
        result.failed = true; // the lines made so far stay
    }
    return result;
}

EventListingResult BuildEventListingFromText(QStringView text)
{
    EventListingResult result;
    try {
        MusicMatchStream(MusicPattern::Listing).feed(text, [&](const MusicMatchGroups &m) {
            result.lines.append(FormatListingLine(m.group(3), m.group(4), m.group(5)));
        });
    } catch (const std::bad_alloc &) {
        throw; // out of memory fails the command instead of breaking the listing off
    } catch (const std::exception &) {
        result.failed = true; // the lines made so far stay
    }
    return result;
}

} // namespace tarvello
