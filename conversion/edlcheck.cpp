/*
 * Builds check reports from EDL files and sums the per-file counts of a report. CheckEdls returns
 * a report with no files and only withoutFrames set, so events and listed give 0.
 */
#include "conversion/edlcheck.h"

#include "conversion/edlfile.h"

namespace tarvello {

QStringList FindingKinds()
{
    return {};
}

QString FindingKindText(QStringView kind)
{
    return kind.toString();
}

int CheckReport::events() const
{
    int n = 0;
    for (const CheckedFile &f : files)
        n += f.events;
    return n;
}

int CheckReport::listed() const
{
    int n = 0;
    for (const CheckedFile &f : files)
        n += f.listed;
    return n;
}

CheckReport CheckEdls(const QList<EdlSource> &, const QString &, bool withoutFrames, const QLocale &)
{
    CheckReport report;
    report.withoutFrames = withoutFrames;
    return report;
}

CheckReport CheckEdlFiles(const QStringList &paths, const QString &frameRateText, bool withoutFrames,
                          const QLocale &locale)
{
    QList<EdlSource> sources;
    // Each path is paired with its text, read in list order, before CheckEdls sees any of them.
    for (const QString &path : paths)
        sources.append({path, ReadEdlText(path)});
    return CheckEdls(sources, frameRateText, withoutFrames, locale);
}

QList<TitleTotal> TotalsPerTitle(const QList<CorrectedRow> &, double, bool)
{
    return {};
}

} // namespace tarvello
