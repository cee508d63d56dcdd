#include "check/edlcheck.h"

namespace tarvello {

namespace {

struct KindText
{
    const char16_t *kind;
    const char16_t *german;
};

constexpr KindText kKindTexts[] = {
    {FindingKind::NameFromOtherEvent, u"Titel eines anderen Events"},
    {FindingKind::NameFromOtherLine, u"Titel aus einer anderen Zeile des Events"},
    {FindingKind::MergedLines, u"Zeilen zusammengefügt"},
    {FindingKind::TextRemoved, u"Text aus dem Titel entfernt"},
    {FindingKind::NameCut, u"Name abgeschnitten"},
    {FindingKind::NotAudio, u"Keine Audiodatei"},
    {FindingKind::SkippedSmallLetters, u"Ausgelassen: Kleinbuchstaben"},
    {FindingKind::SkippedExtension, u"Ausgelassen: Dateiendung"},
    {FindingKind::SkippedOther, u"Ausgelassen: Zeichen oder Eventzeile"},
    {FindingKind::FrameRateMismatch, u"Bildrate passt nicht"},
    {FindingKind::NameWithoutExtension, u"Name ohne Audio-Endung"},
};

} // namespace

QStringList FindingKinds()
{
    QStringList kinds;
    for (const KindText &k : kKindTexts)
        kinds.append(QString::fromUtf16(k.kind));
    return kinds;
}

QString FindingKindText(QStringView kind)
{
    for (const KindText &k : kKindTexts)
        if (kind == QStringView(k.kind))
            return QString::fromUtf16(k.german);
    return kind.toString();
}

} // namespace tarvello
