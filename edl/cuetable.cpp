/*
 * ComputeCueTable feeds each listing line to a CueRowStream, whose callback from CueRowCollector
 * appends a CueRow per row: four fields when the row is complete, only TcIn and TcOut when an
 * error broke it off. CueTable then shows rows held compactly as a flat four-column model, and
 * setRows swaps them all inside one model reset.
 */
#include "edl/cuetable.h"

namespace tarvello {

CueComputation ComputeCueTable(const QStringList &eventListing, const QString &frameRateText,
                               bool withoutFrames, const QLocale &locale)
{
    CueComputation result;
    // The collector holds result.rows by reference; result outlives cues, so every appended row
    // lands in the returned value.
    CueRowStream cues(frameRateText, withoutFrames, locale, CueRowCollector(result.rows));
    for (const QString &line : eventListing)
        cues.addLine(line);
    cues.finish();
    result.error = cues.error();
    return result;
}

CueRowStream::Callback CueRowCollector(QList<CueRow> &rows)
{
    return [&rows](const CueRowView &row) {
        if (row.complete)
            rows.append(CueRow{
                {row.tcIn.toString(), row.tcOut.toString(), row.duration.toString(), row.title.toString()}});
        else
            rows.append(CueRow{{row.tcIn.toString(), row.tcOut.toString()}});
    };
}

CueTable::CueTable(QObject *parent) : QAbstractTableModel(parent) {}

QStringList CueTable::columnCaptions()
{
    return {QStringLiteral("In"), QStringLiteral("Out"), QStringLiteral("L\u00E4nge"),
            QStringLiteral("Music Titles")};
}

void CueTable::setRows(CueRows rows)
{
    // Views must drop indexes into the old rows before fRows changes, so the move sits between
    // begin and end.
    beginResetModel();
    fRows = std::move(rows);
    endResetModel();
}

void CueTable::clear()
{
    setRows(CueRows());
}

int CueTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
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
    // field() returns an empty string past a row's count, so a broken-off row shows blank Länge
    // and Music Titles cells.
    return fRows.field(index.row(), index.column());
}

QVariant CueTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 4)
        return {};
    return columnCaptions()[section];
}

} // namespace tarvello

// The model's meta-object code is compiled here rather than with every other class's, so that a program
// using the cue table (tarvello-cli) does not link the network clients and their libraries.
#include "moc_cuetable.cpp"
