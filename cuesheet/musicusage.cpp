#include "cuesheet/musicusage.h"

namespace tarvello {

namespace {

struct UsageText
{
    MusicUsage usage;
    const char16_t *key;
    const char16_t *label;
};

// The one place the usage codes and words are defined; windows and exports take them from here.
const UsageText kUsages[] = {
    {MusicUsage::Unspecified, u"", u""},
    {MusicUsage::BackgroundInstrumental, u"BI", u"Hintergrund, instrumental"},
    {MusicUsage::BackgroundVocal, u"BV", u"Hintergrund, vokal"},
    {MusicUsage::VisualInstrumental, u"VI", u"Im Bild, instrumental"},
    {MusicUsage::VisualVocal, u"VV", u"Im Bild, vokal"},
    {MusicUsage::MainTitle, u"MT", u"Vorspann"},
    {MusicUsage::EndTitle, u"ET", u"Abspann"},
};

// Keys and labels of earlier versions, still found in older catalogues and comma text. Their usages
// said nothing about vocals, so they read as instrumental; titles music as the main title.
const UsageText kEarlierUsages[] = {
    {MusicUsage::BackgroundInstrumental, u"background", u"Hintergrundmusik"},
    {MusicUsage::VisualInstrumental, u"featured", u"Vordergrundmusik"},
    {MusicUsage::MainTitle, u"titles", u"Vorspann/Abspann"},
    {MusicUsage::VisualInstrumental, u"source", u"Source-Musik"},
};

const UsageText &textOf(MusicUsage usage)
{
    for (const UsageText &t : kUsages) {
        if (t.usage == usage)
            return t;
    }
    return kUsages[0];
}

} // namespace

QList<MusicUsage> AllMusicUsages()
{
    QList<MusicUsage> all;
    for (const UsageText &t : kUsages)
        all.append(t.usage);
    return all;
}

QString MusicUsageLabel(MusicUsage usage)
{
    return QString::fromUtf16(textOf(usage).label);
}

QString MusicUsageKey(MusicUsage usage)
{
    return QString::fromUtf16(textOf(usage).key);
}

std::optional<MusicUsage> MusicUsageFromText(const QString &text)
{
    const QString wanted = text.trimmed();
    const auto matches = [&](const UsageText &t) {
        return wanted.compare(QString::fromUtf16(t.key), Qt::CaseInsensitive) == 0 ||
               wanted.compare(QString::fromUtf16(t.label), Qt::CaseInsensitive) == 0;
    };
    for (const UsageText &t : kUsages) {
        if (matches(t))
            return t.usage;
    }
    for (const UsageText &t : kEarlierUsages) {
        if (matches(t))
            return t.usage;
    }
    return std::nullopt;
}

} // namespace tarvello
