#include "cuesheet/productionsheet.h"

#include "timeline/workkey.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

namespace tarvello {

namespace {

QSet<QString> keysOf(const QStringList &names)
{
    QSet<QString> keys;
    for (const QString &name : names) {
        if (!WorkKey(name).isEmpty())
            keys.insert(WorkKey(name));
    }
    return keys;
}

/// The catalogue's work of a use's title (its title and key), asked once per title.
class WorkTitles
{
public:
    explicit WorkTitles(const WorkLookup &lookup) : fLookup(lookup) {}

    bool hasLookup() const { return bool(fLookup); }
    /// The work's own title; "" when the catalogue does not know the title.
    QString of(const QString &title) { return find(title).title; }
    /// The catalogue's key of the work; "" when it does not know the title.
    QString catalogueKeyOf(const QString &title) { return find(title).key; }

private:
    struct Work
    {
        QString title;
        QString key;
    };
    const Work &find(const QString &title)
    {
        static const Work kNone;
        if (!fLookup)
            return kNone;
        const QString key = WorkKey(title);
        auto it = fWorks.constFind(key);
        if (it == fWorks.constEnd()) {
            const std::optional<WorkInfo> work = fLookup(title);
            it = fWorks.insert(key, work ? Work{work->title, work->catalogueKey} : Work{});
        }
        return *it;
    }

    const WorkLookup &fLookup;
    QHash<QString, Work> fWorks;
};

/// Excluded and music decisions; merges are left to applyMerges.
QList<MusicTimeline> decideMusic(QList<MusicTimeline> timelines, const ProductionDocument &document,
                                 WorkTitles &workTitles)
{
    const QSet<QString> excluded = keysOf(document.excluded);
    const QSet<QString> music = keysOf(document.music);
    if (excluded.isEmpty() && music.isEmpty())
        return timelines; // nothing to decide: the uses are left untouched
    for (MusicTimeline &timeline : timelines) {
        for (MusicUse &use : timeline.uses) {
            const QString clipKey = WorkKey(use.clip);
            const QString titleKey = WorkKey(use.workName);
            const auto named = [&](const QSet<QString> &keys) {
                return keys.contains(clipKey) || keys.contains(titleKey);
            };
            if (named(excluded) ||
                (!excluded.isEmpty() && excluded.contains(WorkKey(workTitles.of(use.workName)))))
                use.kind = UseKind::Declared;
            else if (named(music))
                use.kind = UseKind::Music;
        }
    }
    return timelines;
}

void applyMerges(QList<MusicTimeline> &timelines, const ProductionDocument &document, WorkTitles &workTitles)
{
    if (document.merges.isEmpty())
        return;
    QHash<QString, QString> joins;     // clip key -> key of the work it joins
    QHash<QString, QString> mergeText; // work key -> the merge's own text for it
    for (const WorkMerge &merge : document.merges) {
        const QString clip = WorkKey(merge.clip);
        const QString work = WorkKey(merge.work);
        if (clip.isEmpty() || work.isEmpty() || clip == work)
            continue;
        joins.insert(clip, work);
        mergeText.insert(work, merge.work.trimmed());
    }
    // The title each name stands for, from the uses as the timelines name them.
    QHash<QString, QString> titleOf;
    for (const MusicTimeline &timeline : std::as_const(timelines)) {
        for (const MusicUse &use : timeline.uses) {
            if (use.kind != UseKind::Music)
                continue;
            const QString title = use.workName.trimmed();
            for (const QString &key :
                 {WorkKey(use.clip), WorkKey(use.workName), WorkKey(workTitles.of(use.workName))}) {
                if (!key.isEmpty() && !titleOf.contains(key))
                    titleOf.insert(key, title);
            }
        }
    }
    const auto joinedTitle = [&](QString key) {
        QSet<QString> visited{key};
        while (joins.contains(key) && !visited.contains(joins.value(key))) {
            key = joins.value(key);
            visited.insert(key);
        }
        return titleOf.value(key, mergeText.value(key));
    };
    for (MusicTimeline &timeline : timelines) {
        for (MusicUse &use : timeline.uses) {
            if (use.kind != UseKind::Music)
                continue;
            for (const QString &key : {WorkKey(use.clip), WorkKey(use.workName)}) {
                if (joins.contains(key)) {
                    const QString title = joinedTitle(key);
                    if (!title.isEmpty())
                        use.workName = title;
                    break;
                }
            }
        }
    }
}

/// Uses whose titles the catalogue files under one work (several files or mixes of it) take the title of
/// that work's first use, as a merge of the production would give them: their abutting uses join into one
/// cue and the totals add up. The uses are touched only where a title changes.
void joinCatalogueWorks(QList<MusicTimeline> &timelines, WorkTitles &workTitles)
{
    if (!workTitles.hasLookup())
        return;
    struct First
    {
        QString title;
        QString key; ///< WorkKey(title)
    };
    QHash<QString, First> firstOfWork; // catalogue key -> the title of the work's first use
    struct Rename
    {
        qsizetype timeline;
        qsizetype use;
        QString title;
    };
    std::vector<Rename> renames; // found first, made after: a change may copy the lists being read
    for (qsizetype t = 0; t < timelines.size(); ++t) {
        const QList<MusicUse> &uses = std::as_const(timelines)[t].uses;
        for (qsizetype u = 0; u < uses.size(); ++u) {
            const MusicUse &use = uses[u];
            if (use.kind != UseKind::Music)
                continue;
            const QString work = workTitles.catalogueKeyOf(use.workName);
            if (work.isEmpty())
                continue;
            const auto first = firstOfWork.constFind(work);
            if (first == firstOfWork.constEnd())
                firstOfWork.insert(work, First{use.workName.trimmed(), WorkKey(use.workName)});
            else if (first->key != WorkKey(use.workName))
                renames.push_back({t, u, first->title});
        }
    }
    for (Rename &rename : renames)
        timelines[rename.timeline].uses[rename.use].workName = std::move(rename.title);
}

} // namespace

QList<MusicTimeline> ApplyProductionDecisions(QList<MusicTimeline> timelines,
                                              const ProductionDocument &document, const WorkLookup &lookup)
{
    WorkTitles workTitles(lookup);
    QList<MusicTimeline> decided = decideMusic(std::move(timelines), document, workTitles);
    applyMerges(decided, document, workTitles);
    joinCatalogueWorks(decided, workTitles);
    return decided;
}

QString CueSheetUsageKey(const CueSheetInput &cue)
{
    return CueUsageKey(cue.reel, cue.inText(), cue.clip);
}

CueSheet BuildProductionSheet(QList<MusicTimeline> timelines, const ProductionDocument &document,
                              const WorkLookup &lookup, bool withoutFrames)
{
    // One look-up per work found: every cue and total of a work carries the same works data. A work the
    // look-up knows nothing about (most of them without a catalogue) is asked again each time.
    QHash<QString, qsizetype> foundAt; // work key -> index in known
    QList<WorkInfo> known;
    const WorkLookup cached = [&](const QString &title) -> std::optional<WorkInfo> {
        if (!lookup)
            return std::nullopt;
        // No key is made while nothing has been found (a sheet without a catalogue).
        if (!foundAt.isEmpty()) {
            if (const auto it = foundAt.constFind(WorkKey(title)); it != foundAt.constEnd())
                return known.at(*it);
        }
        std::optional<WorkInfo> work = lookup(title);
        if (work) {
            foundAt.insert(WorkKey(title), known.size());
            known.append(*work);
        }
        return work;
    };
    // The decided timelines live only until their cues are made into rows.
    // Without a catalogue the decisions ask for no work, so that no use's title is keyed for nothing.
    QList<MusicTimeline> decided =
        ApplyProductionDecisions(std::move(timelines), document, lookup ? cached : WorkLookup());
    QList<NotMusicUse> notMusic = NotMusicUsesOf(decided, withoutFrames);
    QList<TimelineWarning> warnings;
    for (const MusicTimeline &timeline : std::as_const(decided)) {
        for (TimelineWarning warning : timeline.warnings) {
            warning.file = timeline.file;
            warnings.append(std::move(warning));
        }
    }
    CueSheet sheet = BuildCueSheetOf(std::move(decided), withoutFrames, cached);
    sheet.notMusic = std::move(notMusic);
    sheet.warnings = std::move(warnings);
    const QString production = document.header.production.trimmed();
    if (!production.isEmpty())
        sheet.production = production;
    sheet.header = document.header;
    // A cue's own usage; the rows' keys are made only when the document gives any.
    if (!document.cueUsages.isEmpty()) {
        for (CueSheetRow &row : sheet.rows) {
            const auto own = document.cueUsages.constFind(CueSheetUsageKey(row.cue));
            if (own != document.cueUsages.constEnd())
                row.usage = *own;
        }
    }
    return sheet;
}

QList<ClipMedia> ProductionClipMedia(const QList<MusicTimeline> &timelines,
                                     const ProductionDocument &document, const WorkLookup &lookup)
{
    WorkTitles workTitles(lookup);
    QList<ClipMedia> clips;
    QSet<QString> seen;
    for (const MusicTimeline &timeline : decideMusic(timelines, document, workTitles)) {
        for (const MusicUse &use : timeline.uses) {
            const QString key = WorkKey(use.workName);
            if (use.kind != UseKind::Music || use.record.isEmpty() || key.isEmpty() || seen.contains(key))
                continue;
            seen.insert(key);
            clips.append({use.workName.trimmed(), MediaFileOf(use, timeline.file)});
        }
    }
    return clips;
}

} // namespace tarvello
