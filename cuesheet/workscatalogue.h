#pragma once

#include "cuesheet/cuesheet.h"
#include "cuesheet/workfields.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tarvello {

/// Where a stored value came from. Typed and imported values are the user's own and no tag replaces them.
enum class ValueSource { Tag, Typed, Imported };

/// One stored value with its history: where and when it came, and a tag that differs from a value the
/// user typed (kept for display beside it, never in its place).
struct FieldRecord
{
    QString value;
    ValueSource source = ValueSource::Typed;
    QString origin; ///< the audio file of a tag, the comma-text file of an import; "" when typed
    QDateTime changed;
    QString differingTag; ///< "" when no tag differs
    QString differingTagOrigin;
};

/// A work with the history of each stored field and the clip names that belong to it. The records of
/// Composer, Lyricist and Publisher tell who set the rights holders of those roles (info.parties).
struct CatalogueEntry
{
    WorkInfo info;
    QMap<WorkField, FieldRecord> fields;
    QStringList clips; ///< as first written, sorted without case
};

/// What applying one file's tags did.
struct TagMergeOutcome
{
    QList<WorkField> filled;    ///< fields that took the tag's value
    QList<WorkField> differing; ///< fields the user set to another value; the tag is kept beside them
    QList<WorkField> dropped;   ///< fields whose tag has gone from the file they came from
};

/// A work as a library's metadata file describes it, for WorksCatalogue::importWorks.
struct ImportedWork
{
    QString title;                   ///< the work's title; may be empty when clips are given
    QStringList clips;               ///< clip names (file names) of the work
    QMap<WorkField, QString> values; ///< single values (no party fields); empty values change nothing
    QList<RightsHolder> parties;     ///< when not empty, they replace the work's rights holders
};

/// The works catalogue: one SQLite file (Qt SQL) holding works and the clip names that belong to them;
/// a clip name (as the EDL writes it, compared in normal form C without case and surrounding blanks)
/// finds its work. Every change runs in one transaction. A file that is not a catalogue, is damaged,
/// locked or from a newer schema is refused with an Error that names the file and the reason; the file
/// is then left as it was.
class WorksCatalogue
{
public:
    /// The schema version this program writes; older files are migrated on open, after a copy of the
    /// file is kept beside it as "NAME.schemaN.bak" (N the old version).
    static constexpr int kSchemaVersion = 2;

    /// $XDG_DATA_HOME/tarvello/works.sqlite (the user's data folder).
    static QString defaultPath();

    /// Opens the catalogue at path, creating the file (and its folder) when missing. Waits up to
    /// busyTimeoutMs for another program's lock. Throws Error.
    explicit WorksCatalogue(const QString &path, int busyTimeoutMs = 2000);
    ~WorksCatalogue();
    WorksCatalogue(const WorksCatalogue &) = delete;
    WorksCatalogue &operator=(const WorksCatalogue &) = delete;

    QString path() const { return fPath; }

    /// The work of that clip name or work title ("  sunrise.mp3 " finds "SUNRISE.MP3"); nullopt when
    /// unknown. info.title is the clip name as first written. Throws Error.
    std::optional<WorkInfo> find(const QString &title) const;
    /// find() for many titles at once, in a few queries: the works
    /// found, keyed by WorkKey of the titles asked for; a title without a work is left out.
    /// Throws Error.
    QHash<QString, WorkInfo> findAll(const QStringList &titles) const;
    /// True when it holds no work and no clip, so that find() finds nothing. Throws Error.
    bool isEmpty() const;
    /// The work with the history of each field and its clips; nullopt when unknown. Throws Error.
    std::optional<CatalogueEntry> entry(const QString &title) const;
    /// Every work, sorted by its first clip name (or title) without case. Throws Error.
    QList<WorkInfo> works() const;
    /// Every work with its clips, in the order of works(); info.title is the first clip name (without
    /// case), or the title the work was filed under when it has no clip. Throws Error.
    QList<CatalogueEntry> entries() const;

    /// Stores a value the user typed; creates the work when needed. An empty value clears the field and
    /// keeps it cleared: no tag fills it again. Composer, Lyricist and Publisher take names joined with
    /// " / " and replace the rights holders of those roles. DefaultUsage takes a usage code or words.
    /// Throws Error (also for an unknown usage).
    void setTypedValue(const QString &title, WorkField field, const QString &value);
    /// Replaces the work's rights holders with the user's list (an empty list clears them and keeps them
    /// cleared). Throws Error.
    void setParties(const QString &title, const QList<RightsHolder> &parties);

    /// Makes clip a name of the work that other belongs to ("same work as"); both are created when
    /// unknown. The clip's own data stays in the catalogue for separateClip. Throws Error.
    void joinWork(const QString &clip, const QString &other);
    /// Undoes joinWork: the clip belongs to its own work again, with the data it had. Throws Error.
    void separateClip(const QString &clip);

    /// Applies the tags read from origin to the work of that title: a tag fills an empty field and
    /// refreshes a field that came from a tag; a field the user typed, imported or cleared keeps its
    /// value and a differing tag is stored beside it. A field missing from tags, or empty there, is
    /// dropped when its value came from origin's tag. Throws Error.
    TagMergeOutcome applyTags(const QString &title, const QMap<WorkField, QString> &tags,
                              const QString &origin);

    /// Stores works read from a library's metadata as the user's own values, all in one transaction: a
    /// work is found by one of its clips, else by its title; clips not yet known are joined to it. An
    /// Error leaves the catalogue unchanged.
    void importWorks(const QList<ImportedWork> &works, const QString &origin);

private:
    class Transaction;
    void open(int busyTimeoutMs);
    void migrate();
    void keepCopyBeforeMigration(int version);
    void splitOldPartyFields();
    QString workKeyOf(const QString &title) const;
    /// The key of the work of title, creating the work (with title as its first clip unless
    /// titleIsClip is false) when unknown.
    QString ensureWork(const QString &title, const QDateTime &now, bool titleIsClip = true);
    void linkClip(const QString &clip, const QString &workKey);
    void storeValue(const QString &key, WorkField field, const FieldRecord &record);
    void deleteValue(const QString &key, WorkField field);
    void replaceParties(const QString &key, const QList<WorkField> &fields,
                        const QList<RightsHolder> &parties);
    QList<RightsHolder> partiesOf(const QString &key) const;
    QMap<WorkField, FieldRecord> fieldsOf(const QString &key) const;
    CatalogueEntry entryOfKey(const QString &key, const QString &title) const;
    [[noreturn]] void fail(const QString &what, const QString &reason) const;

    QString fPath;
    QString fConnection;
};

} // namespace tarvello
