/*
 * One table pairs each finding kind's identifier with its German report text. Its order is the
 * order FindingKinds returns and FindingCounts counts in, and FindingKindText looks kinds up in it
 * by scanning.
 */
#include "check/edlcheck.h"

#include "check/timelinecheck.h"

#include <algorithm>

namespace tarvello {

namespace {

struct KindText
{
    const char16_t *kind;
    const char16_t *german;
};

// A kind missing from this table is not returned by FindingKinds, is never counted by
// FindingCounts, and is shown by FindingKindText as its bare identifier.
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
    {FindingKind::RecordOutBeforeIn, u"Record-Out vor Record-In"},
    {FindingKind::NameWithoutExtension, u"Name ohne Audio-Endung"},
    {FindingKind::MediaMissing, u"Mediendatei fehlt"},
    {FindingKind::ClipNotPlaced, u"Clip nicht platzierbar"},
    {FindingKind::RoleByExtension, u"Eigene Rolle, nach Dateiendung beurteilt"},
    {FindingKind::ClipBeforeStart, u"Clip vor dem Anfang der Zeitleiste"},
};

} // namespace

QStringList FindingKinds()
{
    QStringList kinds;
    for (const KindText &k : kKindTexts)
        kinds.append(QString::fromUtf16(k.kind));
    return kinds;
}

QList<std::pair<QString, int>> FindingCounts(const QList<Finding> &findings)
{
    QList<std::pair<QString, int>> counts;
    for (const KindText &k : kKindTexts) {
        const QStringView kind(k.kind);
        // All findings are scanned once per kind in the table.
        const auto n =
            std::count_if(findings.begin(), findings.end(), [&](const Finding &f) { return f.kind == kind; });
        // Kinds with no finding get no entry, and findings whose kind is not in the table are not
        // counted.
        if (n > 0)
            counts.append({kind.toString(), int(n)});
    }
    return counts;
}

QString FindingKindText(QStringView kind)
{
    for (const KindText &k : kKindTexts)
        if (kind == QStringView(k.kind))
            return QString::fromUtf16(k.german);
    return kind.toString();
}

} // namespace tarvello
