// What the cue-sheet window's parts share: timelines, catalogue, production document and the table models,
// with the edits of works data and of the clips' choices that change the sheet.

#include "windows/cuesheetstate.h"

#include "base/errors.h"
#include "cuesheet/productionsheet.h"
#include "timeline/timelinefile.h"
#include "timeline/workkey.h"
#include "widgets/prompts.h"
#include "windows/cuesheetdocument.h"
#include "windows/cuesheetmodel.h"

#include <QDir>

using tarvello::WorkField;

namespace {

/// Where each stored value came from, for the cells' tool tips.
QMap<WorkField, QString> notesOf(const tarvello::CatalogueEntry &entry)
{
    QMap<WorkField, QString> notes;
    for (auto it = entry.fields.cbegin(); it != entry.fields.cend(); ++it) {
        const tarvello::FieldRecord &record = it.value();
        QString note;
        switch (record.source) {
        case tarvello::ValueSource::Typed:
            note = QStringLiteral("Eingegeben");
            break;
        case tarvello::ValueSource::Tag:
            note = QStringLiteral("Aus dem Tag von %1").arg(QDir::toNativeSeparators(record.origin));
            break;
        case tarvello::ValueSource::Imported:
            note = QStringLiteral("Importiert aus %1").arg(QDir::toNativeSeparators(record.origin));
            break;
        }
        // Only records with a valid change time get the timestamp, shown as day, month, year,
        // hours and minutes in local time.
        if (record.changed.isValid())
            note += QStringLiteral(", ") +
                    record.changed.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        if (!record.differingTag.isEmpty())
            note += QStringLiteral("\nAbweichender Tag: %1 (%2)")
                        .arg(record.differingTag, QDir::toNativeSeparators(record.differingTagOrigin));
        notes.insert(it.key(), note);
    }
    return notes;
}

// Two names count as the same work exactly when their WorkKey values are equal, so every clip,
// title and merge comparison below follows WorkKey's rules rather than plain string equality.
bool SameKey(const QString &a, const QString &b)
{
    return tarvello::WorkKey(a) == tarvello::WorkKey(b);
}

} // namespace

// The models and the production file get this object as QObject parent and are deleted with it. No
// catalogue is opened here, so the call to catalogueOpened hands both models an empty editor until
// openCatalogue succeeds.
CueSheetState::CueSheetState(Prompts &prompts, const QString &cataloguePath, QWidget *dialogParent)
    : QObject(dialogParent), fPrompts(prompts), fDialogParent(dialogParent), fCataloguePath(cataloguePath),
      fCueModel(new CueSheetModel(this)), fWorksModel(new WorkTotalsModel(this)),
      fProduction(new ProductionFile(prompts, dialogParent, this))
{
    // A usage picked in a cue row is written to the production document by usageChosen. A changed
    // default in the totals model passes on only the title: refreshWork reads that work again from
    // the catalogue.
    fCueModel->onUsageChosen = [this](int row, tarvello::MusicUsage usage) { usageChosen(row, usage); };
    fWorksModel->onDefaultUsage = [this](const QString &title, tarvello::MusicUsage) { refreshWork(title); };
    catalogueOpened();
}

CueSheetState::~CueSheetState() = default;

void CueSheetState::setTimelines(const QList<tarvello::MusicTimeline> &timelines, const QStringList &edlPaths,
                                 bool withoutFrames)
{
    // Only stores the lists, which are parallel by index; nothing is rebuilt or signalled, so the
    // caller must follow with rebuild().
    fTimelines = timelines;
    fEdlPaths = edlPaths;
    fWithoutFrames = withoutFrames;
}

QStringList CueSheetState::sessionPaths() const
{
    QStringList paths;
    // The loop runs over both lists together, so if their lengths differ the surplus entries of
    // the longer one are ignored.
    for (qsizetype i = 0; i < fTimelines.size() && i < fEdlPaths.size(); ++i)
        if (fTimelines[i].format == u"protools")
            paths.append(fEdlPaths[i]);
    return paths;
}

bool CueSheetState::readSessionsWithChosenTracks()
{
    // With no chosen tracks nothing is read and false is returned, so the reels keep what their
    // first reading gave.
    const QStringList patterns = fProduction->document().musicTracks;
    return !patterns.isEmpty() && readSessions(patterns);
}

void CueSheetState::setMusicTracks(const QStringList &patterns)
{
    // The patterns are written to the document first. sheetChanged is emitted whether or not any
    // session could be read again.
    fProduction->edit().musicTracks = patterns;
    fProduction->write();
    readSessions(patterns);
    emit sheetChanged();
}

// Only reels of the "protools" format are read again, each with the given track patterns. A reel
// that throws is reported and keeps its previous timeline, and the loop goes on. The result is
// true if at least one reel was replaced.
bool CueSheetState::readSessions(const QStringList &patterns)
{
    bool read = false;
    for (qsizetype i = 0; i < fTimelines.size() && i < fEdlPaths.size(); ++i) {
        if (fTimelines[i].format != u"protools")
            continue;
        try {
            fTimelines[i] = tarvello::ReadTimelineFile(fEdlPaths[i], tarvello::TimelineChoice{{}, patterns});
            read = true;
        } catch (const tarvello::Error &e) {
            fPrompts.error(fDialogParent, e.message());
        }
    }
    return read;
}

void CueSheetState::openCatalogue()
{
    // Calling this while a catalogue is open does nothing, so repeated calls are harmless.
    if (fCatalogue)
        return;
    try {
        // If the constructor throws, the pointer stays empty. catalogueOpened below runs on both
        // outcomes, so the models get an editor or none and editingChanged fires either way.
        fCatalogue = std::make_unique<tarvello::WorksCatalogue>(fCataloguePath);
    } catch (const tarvello::Error &e) {
        fCatalogue.reset();
        fPrompts.error(fDialogParent, WithFullStop(e.message()) +
                                          QStringLiteral("\nDie Musikfolge wird ohne Werkdaten gezeigt; "
                                                         "Eingaben werden nicht gespeichert."));
    }
    catalogueOpened();
}

void CueSheetState::catalogueFailed(const QString &message)
{
    // The catalogue is closed and the editors are taken from the models before the dialog appears,
    // so no typed value can reach the catalogue while the error is on screen.
    fCatalogue.reset();
    catalogueOpened();
    fPrompts.error(fDialogParent,
                   WithFullStop(message) + QStringLiteral("\nEingaben werden nicht mehr gespeichert."));
}

void CueSheetState::catalogueOpened()
{
    // Editors only exist while a catalogue is open; a default-constructed WorkEditor tells both
    // models that works data cannot be stored.
    const WorkEditor editor =
        fCatalogue ? WorkEditor([this](const QString &title, WorkField field, const QString &value) {
            return storeTypedValue(title, field, value);
        })
                   : WorkEditor();
    fCueModel->setWorkEditor(editor);
    fWorksModel->setWorkEditor(editor);
    emit editingChanged();
}

tarvello::WorkLookup CueSheetState::catalogueLookup() const
{
    if (!fCatalogue)
        return {};
    // Catalogue errors during a lookup are swallowed and treated as "work not found".
    return [this](const QString &title) -> std::optional<tarvello::WorkInfo> {
        try {
            return fCatalogue->find(title);
        } catch (const tarvello::Error &) {
            return std::nullopt; // reported by the next rebuild or edit
        }
    };
}

void CueSheetState::setTagReading(bool running)
{
    // Changes what editable() reports, so listeners to editingChanged can enable or disable
    // editing.
    fTagReading = running;
    emit editingChanged();
}

void CueSheetState::addMediaFilesRead(const QStringList &files)
{
    // Paths are compared as exact strings; the first occurrence keeps its place, later duplicates
    // are dropped.
    for (const QString &file : files)
        if (!fMediaFilesRead.contains(file))
            fMediaFilesRead.append(file);
}

QStringList CueSheetState::inputFiles() const
{
    // The list runs EDLs, catalogue, audio files read, then the production file only when the
    // document has a path.
    QStringList inputs = fEdlPaths + QStringList{fCataloguePath} + fMediaFilesRead;
    if (!fProduction->path().isEmpty())
        inputs.append(fProduction->path());
    return inputs;
}

void CueSheetState::rebuild()
{
    // The lookup caches one result per WorkKey, including "not found", so a work used by many cues
    // reaches the catalogue once. After the first catalogue error every later lookup returns
    // nothing, and the error is recorded in failure.
    const tarvello::ProductionDocument &document = fProduction->document();
    // Each work looked up once, with the history of its fields for the tool tips.
    QHash<QString, std::optional<tarvello::CatalogueEntry>> entries;
    QString failure;
    const tarvello::WorkLookup lookup = [&](const QString &title) -> std::optional<tarvello::WorkInfo> {
        if (!fCatalogue || !failure.isEmpty())
            return std::nullopt;
        const QString key = tarvello::WorkKey(title);
        auto it = entries.constFind(key);
        if (it == entries.cend()) {
            try {
                // Missing works are cached as an empty optional too, so they are not asked for
                // again.
                it = entries.insert(key, fCatalogue->entry(title));
            } catch (const tarvello::Error &e) {
                failure = e.message();
                return std::nullopt;
            }
        }
        return *it ? std::optional<tarvello::WorkInfo>((*it)->info) : std::nullopt;
    };
    tarvello::CueSheet sheet = tarvello::BuildProductionSheet(fTimelines, document, lookup, fWithoutFrames);
    // After a failure the catalogue is closed and the sheet is built again with an empty lookup.
    // The cached entries are dropped as well, so no row shows works data or notes from a lookup
    // that broke halfway.
    if (!failure.isEmpty()) {
        catalogueFailed(failure);
        entries.clear();
        sheet = tarvello::BuildProductionSheet(fTimelines, document, {}, fWithoutFrames);
    }
    // These are kept for sheet(), which takes its rows and works from the models but these parts
    // from the last build.
    fReels = sheet.reels;
    fFps = sheet.fps;
    fNotMusic = sheet.notMusic;
    fReadingWarnings = sheet.warnings;
    // A cue's own usage comes from the production document; the others follow their work's default.
    QList<bool> chosen;
    // Each row gets one flag: whether the document holds a usage of its own under that cue's
    // CueSheetUsageKey.
    for (const tarvello::CueSheetRow &row : std::as_const(sheet.rows))
        chosen.append(document.cueUsages.contains(tarvello::CueSheetUsageKey(row.cue)));
    fCueModel->setRows(sheet.rows, chosen);
    QList<tarvello::MusicUsage> defaults;
    for (const tarvello::CueSheetWork &work : std::as_const(sheet.works))
        defaults.append(work.info->defaultUsage);
    // Notes are set only for works the catalogue knew, keyed by the cache's WorkKey.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        if (*it)
            fCueModel->setFieldNotes(it.key(), notesOf(**it));
    fWorksModel->setWorks(sheet.works, defaults);
}

tarvello::CueSheet CueSheetState::sheet() const
{
    const tarvello::ProductionDocument &document = fProduction->document();
    // The rows and works come from the models, so edits made since the last rebuild are part of
    // the result; the production name is trimmed.
    return tarvello::CueSheet{document.header.production.trimmed(),
                              fReels,
                              fCueModel->rows(),
                              fWorksModel->works(),
                              fFps,
                              document.header,
                              fNotMusic,
                              fReadingWarnings};
}

int CueSheetState::warningCount() const
{
    int count = 0;
    // The count sums the warnings of every row in the cue model.
    for (int row = 0; row < fCueModel->rowCount(); ++row)
        count += int(fCueModel->warnings(row).size());
    return count;
}

void CueSheetState::refreshWork(const QString &title)
{
    // Without a catalogue nothing changes. A work missing from the catalogue gets a blank WorkInfo
    // carrying only the title and empty notes, so its rows lose stale data. A catalogue error
    // closes the catalogue.
    if (!fCatalogue)
        return;
    try {
        const auto entry = fCatalogue->entry(title);
        tarvello::WorkInfo info = entry ? entry->info : tarvello::WorkInfo{};
        info.workName = title;
        fCueModel->setWork(info);
        fCueModel->setFieldNotes(title, entry ? notesOf(*entry) : QMap<WorkField, QString>());
        emit hintsChanged();
    } catch (const tarvello::Error &e) {
        catalogueFailed(e.message());
    }
}

// Without a catalogue this returns false without a prompt. After a successful store the entry is
// read back for the notes, and party fields also emit partiesTyped with the stored info.
bool CueSheetState::storeTypedValue(const QString &title, WorkField field, const QString &value)
{
    if (!fCatalogue)
        return false;
    try {
        fCatalogue->setTypedValue(title, field, value);
        if (auto entry = fCatalogue->entry(title)) {
            fCueModel->setFieldNotes(title, notesOf(*entry));
            // Names typed into the table's party columns replace rights holders the editor shows.
            if (tarvello::IsPartyField(field))
                emit partiesTyped(title, entry->info);
        }
        emit hintsChanged();
    } catch (const tarvello::Error &e) {
        // A refused value (a locked file, a full disk) leaves the catalogue open: the next edit may work.
        fPrompts.error(fDialogParent, WithFullStop(e.message()));
        return false;
    }
    return true;
}

// The return value reflects only setParties. The following refreshWork handles its own errors,
// closing the catalogue, and true is still returned.
bool CueSheetState::storeParties(const QString &title, const QList<tarvello::RightsHolder> &parties)
{
    if (!fCatalogue)
        return false;
    try {
        fCatalogue->setParties(title, parties);
    } catch (const tarvello::Error &e) {
        fPrompts.error(fDialogParent, WithFullStop(e.message()));
        return false;
    }
    refreshWork(title);
    return true;
}

void CueSheetState::usageChosen(int row, tarvello::MusicUsage usage)
{
    // rows().value(row) yields a default row for an index out of range. Only the document changes
    // and hintsChanged is signalled; no rebuild is asked for.
    fProduction->edit().cueUsages.insert(tarvello::CueSheetUsageKey(fCueModel->rows().value(row).cue), usage);
    fProduction->write();
    emit hintsChanged();
}

QString CueSheetState::clipOf(const tarvello::CueSheetRow &row)
{
    // Blank or whitespace-only clip names fall back to the work name, which is returned untrimmed.
    return row.cue.clip.trimmed().isEmpty() ? row.cue.workName : row.cue.clip.trimmed();
}

QString CueSheetState::titleOfClip(const QString &clip) const
{
    // The first use in timeline order whose clip or work name matches by WorkKey wins. Its trimmed
    // work name is returned, or clip itself when that name is blank.
    for (const tarvello::MusicTimeline &timeline : fTimelines)
        for (const tarvello::MusicUse &use : timeline.uses)
            if (SameKey(use.clip, clip) || SameKey(use.workName, clip))
                return use.workName.trimmed().isEmpty() ? clip : use.workName.trimmed();
    return clip;
}

bool CueSheetState::isJoined(const QString &clip) const
{
    // The document's merges are checked first, which works without a catalogue. The catalogue is
    // consulted only when editable(), so never during tag reading. An entry with more than one
    // clip counts as joined.
    for (const tarvello::WorkMerge &merge : fProduction->document().merges)
        if (SameKey(merge.clip, clip))
            return true;
    if (!editable())
        return false;
    try {
        const auto entry = fCatalogue->entry(titleOfClip(clip));
        return entry && entry->clips.size() > 1;
    } catch (const tarvello::Error &) {
        return false; // the entry is looked up again at the next edit, which reports the error
    }
}

void CueSheetState::setClipIsMusic(const QString &clip, bool music)
{
    // A clip is removed from both lists before one entry is added back, so it appears in at most
    // one. Declaring it not music always adds it to excluded. Declaring it music adds it to music
    // only when no use in the timelines already has kind Music. Example: an excluded clip the
    // timeline marks as music just leaves excluded.
    const QString key = tarvello::WorkKey(clip);
    if (key.isEmpty())
        return;
    const auto sameClip = [&](const QString &name) { return tarvello::WorkKey(name) == key; };
    tarvello::ProductionDocument &document = fProduction->edit();
    document.excluded.removeIf(sameClip);
    document.music.removeIf(sameClip);
    bool listedAsMusic = false; // whether the timeline itself calls the clip music
    for (const tarvello::MusicTimeline &timeline : std::as_const(fTimelines))
        for (const tarvello::MusicUse &use : timeline.uses)
            if ((sameClip(use.clip) || sameClip(use.workName)) && use.kind == tarvello::UseKind::Music)
                listedAsMusic = true;
    if (!music)
        document.excluded.append(clip.trimmed());
    else if (!listedAsMusic)
        document.music.append(clip.trimmed());
    fProduction->write();
    emit sheetChanged();
}

void CueSheetState::joinClipToWork(const QString &clip, const QString &other)
{
    // Does nothing without a catalogue, with a blank name, or when both names share a key. The
    // catalogue is joined before the document changes, so a throwing joinWork leaves the merges
    // untouched. An earlier merge of the same clip is replaced.
    RunCommand(fPrompts, fDialogParent, [&] {
        if (!fCatalogue || clip.trimmed().isEmpty() || other.trimmed().isEmpty() || SameKey(clip, other))
            return;
        fCatalogue->joinWork(titleOfClip(clip), other);
        QList<tarvello::WorkMerge> &merges = fProduction->edit().merges;
        merges.removeIf([&](const tarvello::WorkMerge &m) { return SameKey(m.clip, clip); });
        merges.append({clip.trimmed(), other.trimmed()});
        fProduction->write();
        emit sheetChanged();
    });
}

void CueSheetState::separateClip(const QString &clip)
{
    RunCommand(fPrompts, fDialogParent, [&] {
        if (!fCatalogue || clip.trimmed().isEmpty())
            return;
        // The title is taken before the catalogue changes. Merges are dropped that match either
        // the clip or that title.
        const QString title = titleOfClip(clip);
        fCatalogue->separateClip(title);
        fProduction->edit().merges.removeIf(
            [&](const tarvello::WorkMerge &m) { return SameKey(m.clip, clip) || SameKey(m.clip, title); });
        fProduction->write();
        emit sheetChanged();
    });
}
