/*
 * Turns the event listing into cue rows and shows them as a flat four-column table.
 * ComputeCueTable matches cue lines in the joined listing and gives each row In, Out, its length
 * and the title. CueTable only holds such rows, replaces them as a whole in setRows, and serves
 * them for display.
 */
#include "conversion/cuetable.h"

#include "conversion/edlfile.h"
#include "conversion/errors.h"
#include "conversion/musicpattern.h"
#include "conversion/timecode.h"

namespace tarvello {

CueComputation ComputeCueTable(const QStringList &eventListing, const QString &frameRateText,
                               bool withoutFrames, const QLocale &locale)
{
    CueComputation result;
    const QString text = JoinLines(eventListing);
    qsizetype from = 0;
    std::optional<double> frameRate; // read when the first row needs it, so its error belongs to that row
    try {
        while (auto m = FindMusicMatch(MusicPattern::Cue, text, from)) {
            from = m->whole.end;
            // The row is appended before its length is worked out. If a timecode or the frame rate
            // fails, the row stays with In and Out only, and data shows its last two columns
            // empty.
            result.rows.append(CueRow{{m->group(text, 1).toString(), m->group(text, 2).toString()}});
            CueRow &row = result.rows.last();
            if (!frameRate)
                frameRate = ReadFrameRate(frameRateText, locale);
            const auto framesOut = TimecodeToFrames(row.fields[1], *frameRate);
            const auto framesIn = TimecodeToFrames(row.fields[0], *frameRate);
            // The length is Out minus In in frames, written as minutes and seconds when
            // withoutFrames is set, otherwise as a timecode.
            const qint32 duration = FrameDifference(framesOut, framesIn);
            row.fields.append(withoutFrames ? FramesToMinSec(duration, *frameRate)
                                            : FramesToTimecode(duration, *frameRate));
            row.fields.append(m->group(text, 3).toString());
        }
    } catch (const Error &e) {
        // The first error stops the search; the rows found so far are returned with it.
        result.error = e.message();
    }
    return result;
}

CueTable::CueTable(QObject *parent) : QAbstractTableModel(parent) {}

QStringList CueTable::columnCaptions()
{
    return {QStringLiteral("In"), QStringLiteral("Out"), QStringLiteral("L\u00E4nge"),
            QStringLiteral("Music Titles")};
}

void CueTable::setRows(QList<CueRow> rows)
{
    beginResetModel();
    fRows = std::move(rows);
    endResetModel();
}

void CueTable::clear()
{
    setRows({});
}

int CueTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fRows.size());
}

int CueTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant CueTable::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole)
        return {};
    return fRows[index.row()].fields.value(index.column());
}

QVariant CueTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 4)
        return {};
    return columnCaptions()[section];
}

} // namespace tarvello
