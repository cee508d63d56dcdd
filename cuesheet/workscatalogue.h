#pragma once

#include "cuesheet/cuesheet.h"
#include "cuesheet/workfields.h"

#include <QDateTime>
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

/// A work with the history of each stored field.
struct CatalogueEntry
{
    WorkInfo info;
    QMap<WorkField, FieldRecord> fields;
};

/// What applying one file's tags did.
struct TagMergeOutcome
{
    QList<WorkField> filled;    ///< fields that took the tag's value
    QList<WorkField> differing; ///< fields the user set to another value; the tag is kept beside them
};

/// The works catalogue: one SQLite file (Qt SQL) holding one entry per work, keyed by the title as the
/// EDL writes it, compared without case and surrounding blanks. Every change runs in one transaction.
/// A file that is not a catalogue, is damaged, locked or from a newer schema is refused with an Error
/// that names the file and the reason; the file is then left as it was.
class WorksCatalogue
{
public:
    /// The schema version this program writes; older files are migrated on open.
    static constexpr int kSchemaVersion = 1;

    /// $XDG_DATA_HOME/tarvello/works.sqlite (the user's data folder).
    static QString defaultPath();

    /// Opens the catalogue at path, creating the file (and its folder) when missing. Waits up to
    /// busyTimeoutMs for another program's lock. Throws Error.
    explicit WorksCatalogue(const QString &path, int busyTimeoutMs = 2000);
    ~WorksCatalogue();
    WorksCatalogue(const WorksCatalogue &) = delete;
    WorksCatalogue &operator=(const WorksCatalogue &) = delete;

    QString path() const { return fPath; }

    /// The work of that title ("  sunrise.mp3 " finds "SUNRISE.MP3"); nullopt when unknown. Throws Error.
    std::optional<WorkInfo> find(const QString &title) const;
    /// The work with the history of each field; nullopt when unknown. Throws Error.
    std::optional<CatalogueEntry> entry(const QString &title) const;
    /// Every work, sorted by title without case. Throws Error.
    QList<WorkInfo> works() const;

    /// Stores a value the user typed (an empty value clears the field); creates the work when needed.
    /// DefaultUsage takes a usage key or label. Throws Error (also for an unknown usage).
    void setTypedValue(const QString &title, WorkField field, const QString &value);

    /// Applies the tags read from origin to the work of that title: a tag fills an empty field and
    /// refreshes a field that came from a tag; a field the user typed or imported keeps its value and the
    /// differing tag is stored beside it. Empty tag values change nothing. Throws Error.
    TagMergeOutcome applyTags(const QString &title, const QMap<WorkField, QString> &tags, const QString &origin);

    /// Writes every work as comma text (UTF-8 with BOM, CR LF, a header row of field keys starting with
    /// "title"). Throws Error when the file cannot be written; an earlier file then stays.
    void exportCsv(const QString &csvPath) const;
    /// Reads comma text as exportCsv writes it (columns found by their header; unknown columns ignored;
    /// BOM optional). Non-empty cells become the user's values; empty cells change nothing. All or
    /// nothing: a malformed file changes no work. Returns the number of works read. Throws Error.
    int importCsv(const QString &csvPath);

private:
    class Transaction;
    void open(int busyTimeoutMs);
    void migrate();
    void ensureWork(const QString &title, const QDateTime &now);
    void storeValue(const QString &key, WorkField field, const FieldRecord &record);
    QMap<WorkField, FieldRecord> fieldsOf(const QString &key) const;
    [[noreturn]] void fail(const QString &what, const QString &reason) const;

    QString fPath;
    QString fConnection;
};

} // namespace tarvello
