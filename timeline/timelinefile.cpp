#include "timeline/timelinefile.h"

#include "edl/edlfile.h"
#include "timeline/fcpxmlreader.h"
#include "timeline/musictimeline.h"
#include "timeline/otioreader.h"
#include "timeline/protoolsreader.h"
#include "timeline/protoolstext.h"
#include "timeline/timelineerror.h"
#include "timeline/xmemlreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tarvello {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QString bundleDocument(const QString &path)
{
    return QDir(path).filePath(QStringLiteral("Info.fcpxml"));
}

} // namespace

TimelineFormat DetectTimelineFormat(QByteArrayView head)
{
    // A UTF-16 text (known by its byte-order mark) is looked at through its ASCII characters, which are
    // all the markup there is; the XML and JSON readers take it as it is.
    QByteArray narrow;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        const bool bigEndian = head[0] == '\xFE';
        const qsizetype end = std::min<qsizetype>(head.size(), 128 * 1024);
        narrow.reserve(end / 2);
        for (qsizetype i = 2; i + 1 < end; i += 2) {
            const char16_t unit = bigEndian ? char16_t(uchar(head[i]) << 8 | uchar(head[i + 1]))
                                            : char16_t(uchar(head[i]) | uchar(head[i + 1]) << 8);
            narrow.append(unit < 0x80 ? char(unit) : '?');
        }
        head = narrow;
    }
    if (LooksLikeSessionText(head))
        return TimelineFormat::ProToolsText;
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < head.size() && isBlank(head[i]))
            ++i;
    };
    skipBlanks();
    if (i < head.size() && head[i] == '{')
        return TimelineFormat::Otio;
    // Declaration, comments, processing instructions and a document type before the root element.
    while (i + 1 < head.size() && head[i] == '<') {
        const QByteArrayView rest = head.sliced(i);
        qsizetype end = -1;
        if (rest.startsWith("<?"))
            end = rest.indexOf("?>") + 2;
        else if (rest.startsWith("<!--"))
            end = rest.indexOf("-->") + 3;
        else if (rest.startsWith("<!")) {
            // <!DOCTYPE name [ internal subset ]>
            const qsizetype bracket = rest.indexOf('[');
            const qsizetype close = rest.indexOf('>');
            end = bracket >= 0 && bracket < close ? rest.indexOf("]>", bracket) + 2 : close + 1;
        } else {
            qsizetype n = 1;
            while (n < rest.size() && !isBlank(rest[n]) && rest[n] != '>' && rest[n] != '/')
                ++n;
            const QByteArrayView name = rest.sliced(1, n - 1);
            if (name == "xmeml")
                return TimelineFormat::Xmeml;
            if (name == "fcpxml")
                return TimelineFormat::Fcpxml;
            return TimelineFormat::Other;
        }
        if (end <= 1)
            return TimelineFormat::Other;
        i += end;
        skipBlanks();
    }
    return TimelineFormat::Other;
}

TimelineFormat TimelineFormatOfFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QFileInfo(bundleDocument(path)).isFile() ? TimelineFormat::Fcpxml : TimelineFormat::Other;
    if (!info.isFile())
        return TimelineFormat::Other;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TimelineFormat::Other;
    return DetectTimelineFormat(file.read(64 * 1024));
}

MusicTimeline ReadTimelineFile(const QString &path, const TimelineChoice &choice)
{
    const QString document = QFileInfo(path).isDir() ? bundleDocument(path) : path;
    MusicTimeline timeline = ReadTimelineBytes(document, ReadInputBytes(document), choice);
    timeline.file = path;
    for (TimelineWarning &warning : timeline.warnings)
        warning.file = path; // a bundle's warnings name the bundle, as the timeline does
    return timeline;
}

MusicTimeline ReadTimelineBytes(const QString &file, QByteArray bytes, const TimelineChoice &choice)
{
    MusicTimeline timeline;
    switch (DetectTimelineFormat(bytes)) {
    case TimelineFormat::Xmeml:
        timeline = ReadXmemlTimeline(file, std::move(bytes), choice.sequence);
        break;
    case TimelineFormat::Fcpxml:
        timeline = ReadFcpxmlTimeline(file, std::move(bytes), choice.sequence);
        break;
    case TimelineFormat::Otio:
        timeline = ReadOtioTimeline(file, std::move(bytes));
        break;
    case TimelineFormat::ProToolsText:
        // A session's events are the clips on all its tracks, of which the music tracks' are the uses.
        return ReadProToolsSession(file, std::move(bytes), ProToolsTrackChoice{choice.musicTracks});
    case TimelineFormat::Other:
        ThrowTimelineError(file, QStringLiteral("weder xmeml noch FCPXML noch OpenTimelineIO"));
    }
    // The readers keep the audio tracks only: a timeline's events are the clips placed on them.
    timeline.events = timeline.uses.size();
    return timeline;
}

} // namespace tarvello
