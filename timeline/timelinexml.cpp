#include "timeline/timelinexml.h"

#include "timeline/timelineerror.h"
#include "timeline/xmlmarkup.h"

namespace tarvello {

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
