#pragma once

// The works data of one piece of music as the catalogue holds it and the sheet prints it, the
// copy-on-write handle rows and totals share it through, and the look-up that finds it for a clip.

#include "cuesheet/musicusage.h"
#include "cuesheet/rightsholder.h"

#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tarvello {

/// The works data of one piece of music, as the catalogue holds it and the cue sheet prints it.
struct WorkInfo
{
    QString workName; ///< the name the work goes by in the timeline (MusicUse::workName); the catalogue's key
    QString composer; ///< the names of the composers among the parties, joined with " / "
    QString lyricist; ///< the names of the authors
    QString publisher; ///< the names of the publishers ("Verlag")
    QString label;     ///< library or record label
    QString catalogueNo;
    QString isrc;
    MusicUsage defaultUsage = MusicUsage::Unspecified;
    QString notes;
    QString title; ///< the work's own title: typed, imported or tagged, else the clip name without extension
    QList<RightsHolder> parties;
    QString iswc;
    /// The catalogue's key of the work, as find, findAll and entry give it: every clip name of one work
    /// finds the same; "" when the data came from no catalogue.
    QString catalogueKey;
    bool operator==(const WorkInfo &) const = default;
};

/// Works data held once for every row and total that shows it: copying one shares the data, changing one
/// (through the non-const -> or *) copies it first. A work the catalogue knows nothing about holds just
/// its work name, not a whole WorkInfo, until it is changed.
///
/// Read it as a WorkInfo: work->composer, or pass it where a const WorkInfo & is asked for (a WorkInfo of
/// the work name alone is made for the call when that is all there is). To read several fields of a row, take
/// a reader once: const auto info = work.read(); info->composer.
class SharedWorkInfo
{
    struct Data;

public:
    /// The held WorkInfo, or one made of the work name alone, for as long as the reader lives.
    class Reader
    {
    public:
        explicit Reader(const SharedWorkInfo &work);
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;

        const WorkInfo &operator*() const { return *fInfo; }
        const WorkInfo *operator->() const { return fInfo; }

    private:
        const WorkInfo *fInfo;
        std::optional<WorkInfo> fNameOnly;
    };

    SharedWorkInfo() = default;
    /// Works data of the work name alone.
    explicit SharedWorkInfo(const QString &workName) : fWorkName(workName) {}
    SharedWorkInfo(const WorkInfo &info);
    SharedWorkInfo(WorkInfo &&info);

    Reader read() const { return Reader(*this); }
    Reader operator->() const { return Reader(*this); }
    WorkInfo operator*() const { return *read(); }
    operator WorkInfo() const { return *read(); }
    WorkInfo &operator*();
    WorkInfo *operator->() { return &**this; }

    const QString &workName() const;
    /// The held WorkInfo; null while the work name is all there is.
    const WorkInfo *data() const;

    bool operator==(const SharedWorkInfo &other) const;

private:
    struct Data : QSharedData
    {
        WorkInfo info;
    };
    QSharedDataPointer<Data> d; ///< null while the work name is all there is, until one is changed
    QString fWorkName;          ///< the work name while d is null
};

/// Looks a work up by its work name; nullopt when nothing is known about it.
using WorkLookup = std::function<std::optional<WorkInfo>(const QString &workName)>;

/// The title a sheet prints for a work: its own title (typed, imported or tagged), else its clip name
/// without the extension.
QString WorkTitleOf(const WorkInfo &work);

/// A clip name without its extension: "05 SFP BLEEDING HEART.MP3" gives "05 SFP BLEEDING HEART"; a
/// name without an extension of one to four letters or digits stays as it is.
QString ClipNameWithoutExtension(const QString &clip);

/// The rights holders a sheet lists for a work: its parties, else (a work whose data came without them)
/// the composer, lyricist and publisher names as parties of those roles.
QList<RightsHolder> SheetParties(const WorkInfo &work);

} // namespace tarvello
