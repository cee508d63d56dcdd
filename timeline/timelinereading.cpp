#include "timeline/timelinereading.h"

#include "base/errors.h"
#include "timeline/edlreader.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace tarvello {

void NameTimelineUse(MusicUse &use, const QString &clipName, const QString &mediaPath, AudioRole role)
{
    use.clip = clipName;
    use.mediaPath = mediaPath;
    use.nameSource = UseNameSource::Timeline;
    // A name that is its title whole shares its text with the title.
    const auto upTo = [](const QString &name, qsizetype length) {
        return length == name.size() ? name.trimmed() : name.first(length).trimmed();
    };
    qsizetype length = 0;
    if (HasAudioExtension(clipName, &length)) {
        use.title = upTo(clipName, length);
        use.kind = role == AudioRole::NotMusic ? UseKind::NotMusic : UseKind::Music;
        return;
    }
    const QString fileName = mediaPath.section(u'/', -1).section(u'\\', -1);
    if (HasAudioExtension(fileName, &length)) {
        use.title = upTo(fileName, length);
        use.kind = UseKind::Music;
    } else {
        use.title = clipName.trimmed();
        use.kind = role == AudioRole::Music ? UseKind::Music : UseKind::Unnamed;
    }
    if (role == AudioRole::NotMusic)
        use.kind = UseKind::NotMusic;
    if (use.title.isEmpty())
        use.title = fileName;
}

QString MediaPathFromUrl(const QString &url, const QString &baseDir)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QString rest = trimmed.mid(5);
        if (rest.startsWith(QLatin1String("//"))) {
            // file://HOST/path: only the local host names a file here.
            rest = rest.mid(2);
            const qsizetype slash = rest.indexOf(u'/');
            const QString host = slash < 0 ? rest : rest.first(slash);
            if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
                return trimmed;
            rest = slash < 0 ? QString() : rest.mid(slash);
        }
        QString path = QUrl::fromPercentEncoding(rest.toUtf8());
        // "/D:/media/x.wav": a Windows drive letter after the URL's slash.
        if (path.size() >= 3 && path[0] == u'/' && path[1].isLetter() && path[2] == u':')
            path.remove(0, 1);
        return path;
    }
    const qsizetype colon = trimmed.indexOf(u':');
    const bool hasScheme = colon > 1 && trimmed.first(colon).contains(QChar(u'/')) == false;
    if (hasScheme)
        return trimmed; // http:, a drive letter is one character and stays a path
    const QString path = QUrl::fromPercentEncoding(trimmed.toUtf8());
    if (QDir::isAbsolutePath(path) || (path.size() >= 2 && path[1] == u':'))
        return path;
    return QDir::cleanPath(baseDir + u'/' + path);
}

qint64 CheckedFrames(const QString &file, __int128 frames, qint64 line)
{
    if (frames > kMaxTimelineFrames || frames < -kMaxTimelineFrames)
        ThrowTimelineError(file, QStringLiteral("Zeitangabe außerhalb jedes Schnitts"), line);
    return qint64(frames);
}

TimelineXml::TimelineXml(const QString &file, QByteArray bytes)
    : fFile(file), fBytes(std::move(bytes)), fBuffer(&fBytes)
{
    if (const QString encoding = UnwalkableXmlEncoding(fBytes); !encoding.isEmpty())
        ThrowTimelineError(fFile, QStringLiteral("Zeichenkodierung \"%1\" wird nicht gelesen").arg(encoding),
                           1);
    if (const qint64 line = LineOfCrowdedXmlTag(fBytes))
        ThrowTimelineError(fFile, QStringLiteral("Element mit mehr als %1 Attributen").arg(kMaxXmlAttributes),
                           line);
    fBuffer.open(QIODevice::ReadOnly);
    fXml.setDevice(&fBuffer);
    // Timelines use no namespaces, and Qt looks each element's up through every declaration in scope: a
    // few thousand of them around many elements would take minutes. (Set after the device, which resets it.)
    fXml.setNamespaceProcessing(false);
}

void TimelineXml::release()
{
    fXml.setDevice(nullptr);
    fBuffer.close();
    fBytes = QByteArray();
}

QXmlStreamReader::TokenType TimelineXml::next()
{
    const QXmlStreamReader::TokenType token = fXml.readNext();
    switch (token) {
    case QXmlStreamReader::DTD:
        // Entities are the door to exponential expansion and to files outside this one: none are taken.
        if (!fXml.entityDeclarations().isEmpty())
            fail(QStringLiteral("Dokumenttyp mit Entity-Deklarationen wird nicht gelesen"));
        // Each default an attribute list declares is added to every element it names: a long list and
        // many elements would take as long as many attributes do. No editing system writes one.
        if (fXml.text().contains(QLatin1String("<!ATTLIST")))
            fail(QStringLiteral("Dokumenttyp mit Attributlisten-Deklarationen wird nicht gelesen"));
        break;
    case QXmlStreamReader::StartElement:
        if (++fDepth > kMaxTimelineNesting)
            fail(QStringLiteral("Elemente zu tief verschachtelt"));
        break;
    case QXmlStreamReader::EndElement:
        --fDepth;
        break;
    case QXmlStreamReader::Invalid:
        fail(QStringLiteral("kein gültiges XML (%1)").arg(fXml.errorString()));
    default:
        break;
    }
    return token;
}

QStringView TimelineXml::root()
{
    while (!fXml.atEnd()) {
        if (next() == QXmlStreamReader::StartElement)
            return fXml.name();
    }
    return {};
}

bool TimelineXml::nextChild()
{
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
}

QString TimelineXml::text()
{
    QString text;
    for (int level = 0;;) {
        switch (next()) {
        case QXmlStreamReader::Characters:
            if (text.isEmpty())
                text = fXml.text().toString();
            else
                text += fXml.text();
            break;
        case QXmlStreamReader::StartElement:
            ++level;
            break;
        case QXmlStreamReader::EndElement:
            if (level-- == 0)
                return text.trimmed();
            break;
        case QXmlStreamReader::EndDocument:
            return text.trimmed();
        default:
            break;
        }
    }
}

void TimelineXml::skip()
{
    for (int level = 0;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            ++level;
            break;
        case QXmlStreamReader::EndElement:
            if (level-- == 0)
                return;
            break;
        case QXmlStreamReader::EndDocument:
            return;
        default:
            break;
        }
    }
}

void TimelineXml::fail(const QString &what) const
{
    ThrowTimelineError(fFile, what, fXml.lineNumber());
}

qint64 TimelineXml::integerText()
{
    return integer(text());
}

qint64 TimelineXml::integer(QStringView text) const
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        fail(QStringLiteral("\"%1\" ist keine ganze Zahl").arg(text.left(40)));
    if (value > kMaxTimelineFrames || value < -kMaxTimelineFrames)
        fail(QStringLiteral("Zahl %1 außerhalb jedes Schnitts").arg(value));
    return value;
}

} // namespace tarvello
