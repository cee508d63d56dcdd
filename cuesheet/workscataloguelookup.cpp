#include "cuesheet/workfields.h"
#include "cuesheet/workscatalogue.h"
#include "cuesheet/workscataloguesteps.h"
#include "timeline/workkey.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Looking up the works of many titles at once, in a few queries over the whole catalogue.

namespace tarvello {

QHash<QString, WorkInfo> WorksCatalogue::findAll(const QStringList &titles) const
{
    QHash<QString, WorkInfo> found;
    if (titles.isEmpty())
        return found;
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    query.setForwardOnly(true);
    const auto run = [&](const QString &sql) {
        if (!query.exec(sql))
            fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    };

    struct Clip
    {
        QString clip;
        QString workKey;
    };
    QHash<QString, Clip> clips;         // by clip key
    QHash<QString, QString> firstClips; // a work's clip of the smallest key, as entry() names a work
    run(QStringLiteral("SELECT clip_key, clip, work_key FROM clips ORDER BY work_key, clip_key"));
    while (query.next()) {
        const QString workKey = query.value(2).toString();
        const QString clip = query.value(1).toString();
        clips.insert(query.value(0).toString(), Clip{clip, workKey});
        if (!firstClips.contains(workKey))
            firstClips.insert(workKey, clip);
    }
    QHash<QString, QString> firstWritten; // by work key
    run(QStringLiteral("SELECT key, title FROM works"));
    while (query.next())
        firstWritten.insert(query.value(0).toString(), query.value(1).toString());

    // The work of each title, as find() takes it: by its clip, else by the work's own key.
    // It is named by the clip it was found by, else by the work's first clip, else by its first title.
    QHash<QString, Clip> workOfTitle; // title key to its name and work key
    QHash<QString, WorkInfo> works;   // by work key, the values filled in below
    // A catalogue without works finds nothing: no title's key is made.
    for (const QString &title : firstWritten.isEmpty() ? QStringList() : titles) {
        const QString titleKey = WorkKey(title);
        if (workOfTitle.contains(titleKey))
            continue;
        Clip named = clips.value(titleKey);
        if (named.workKey.isEmpty() && firstWritten.contains(titleKey))
            named = Clip{firstClips.value(titleKey, firstWritten.value(titleKey)), titleKey};
        if (named.workKey.isEmpty() || !firstWritten.contains(named.workKey))
            continue;
        works.insert(named.workKey, WorkInfo{});
        workOfTitle.insert(titleKey, std::move(named));
    }
    clips = {};

    run(QStringLiteral("SELECT key, field, value FROM work_values"));
    while (query.next()) {
        const auto work = works.find(query.value(0).toString());
        if (work == works.end())
            continue;
        const std::optional<WorkField> field = WorkFieldFromKey(query.value(1).toString());
        if (field && !IsPartyField(*field))
            SetWorkFieldValue(*work, *field, query.value(2).toString());
    }
    run(QStringLiteral("SELECT key, role, name, society, ipi, share FROM parties ORDER BY key, position"));
    while (query.next()) {
        const auto work = works.find(query.value(0).toString());
        if (work == works.end())
            continue;
        RightsHolder party;
        party.role = PartyRoleFromText(query.value(1).toString()).value_or(PartyRole::Composer);
        party.name = query.value(2).toString();
        party.society = query.value(3).toString();
        party.ipi = query.value(4).toString();
        if (!query.value(5).isNull())
            party.share = query.value(5).toDouble();
        work->parties.append(party);
    }
    for (auto work = works.begin(); work != works.end(); ++work) {
        if (work->title.isEmpty())
            work->title = ClipNameWithoutExtension(firstWritten.value(work.key()));
        for (WorkField field : kPartyFields)
            SetWorkFieldValue(*work, field, PartyNames(work->parties, RolesOfPartyField(field)));
    }

    for (auto it = workOfTitle.cbegin(); it != workOfTitle.cend(); ++it) {
        WorkInfo info = works.value(it->workKey);
        info.workName = it->clip;
        info.catalogueKey = it->workKey;
        found.insert(it.key(), std::move(info));
    }
    return found;
}

bool WorksCatalogue::isEmpty() const
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM works) OR EXISTS (SELECT 1 FROM clips)")) ||
        !query.next())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    return !query.value(0).toBool();
}

} // namespace tarvello
