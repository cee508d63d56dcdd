#pragma once

#include "edl/cuerows.h"
#include "edl/matchstream.h"

#include <QAbstractTableModel>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tarvello {

/// Outcome of the compute command: the rows made, and the error message that broke it off (empty when
/// it ran to the end). A broken-off computation's last row holds only TcIn and TcOut.
struct CueComputation
{
    QList<CueRow> rows;
    QString error;
    bool failed() const { return !error.isEmpty(); }
};

/// Splits every EventListing line with the cue pattern and computes its duration at the frame-rate text
/// (read by locale), as minutes:seconds when withoutFrames is set, else as a full timecode.
CueComputation ComputeCueTable(const QStringList &eventListing, const QString &frameRateText,
                               bool withoutFrames, const QLocale &locale);

/// A CueRowStream callback that appends each row to rows as a CueRow; rows must outlive the stream.
CueRowStream::Callback CueRowCollector(QList<CueRow> &rows);

/// The cue table: a model of CueRows with the columns "In", "Out", "Länge", "Music Titles".
class CueTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CueTable(QObject *parent = nullptr);

    /// The column captions in order: "In", "Out", "Länge", "Music Titles".
    static QStringList columnCaptions();

    /// The rows, held compactly; the exports read them through CueRowRange.
    const CueRows &cueRows() const { return fRows; }
    /// A copy of all rows as strings, for small tables.
    QList<CueRow> rows() const { return fRows.toList(); }
    /// Replaces all rows at once (one model reset).
    void setRows(CueRows rows);
    void setRows(const QList<CueRow> &rows) { setRows(CueRows(rows)); }
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CueRows fRows;
};

} // namespace tarvello
