#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarvello {

struct CueRowView;

/// One row of the cue table. `fields` holds TcIn, TcOut, Duration, Title in this order; a row whose
/// computation an error broke off holds only TcIn and TcOut.
struct CueRow
{
    QStringList fields;

    QString tcIn() const { return fields.value(0); }
    QString tcOut() const { return fields.value(1); }
    QString duration() const { return fields.value(2); }
    QString title() const { return fields.value(3); }
    bool operator==(const CueRow &other) const = default;
};

/// Cue rows held compactly: a field that is part of a source text (the listing the rows were computed
/// from) is kept as its position there, any other in one shared text.
class CueRows
{
public:
    CueRows() = default;
    explicit CueRows(const QList<CueRow> &rows);

    /// Fields that lie inside source are kept as positions in it; the text is shared.
    void setSource(const QString &source);
    void append(const CueRowView &row);
    void append(const CueRow &row);

    qsizetype size() const { return fRows.size(); }
    bool isEmpty() const { return fRows.isEmpty(); }
    CueRow at(qsizetype index) const;
    /// The number of fields of row index: 4, or 2 for a broken-off row.
    int fieldCount(qsizetype index) const { return fRows.at(index).count; }
    /// Field column of row index; empty past the row's fields.
    QString field(qsizetype index, int column) const;
    QList<CueRow> toList() const;

private:
    struct Span
    {
        qsizetype pos = 0; ///< in the source from 0 up, in fOwnText as ~pos below 0
        qsizetype length = 0;
    };
    struct Row
    {
        Span fields[4];
        int count = 0;
    };
    Span keep(QStringView text);
    QStringView textOf(const Span &span) const;

    QString fSource;
    QString fOwnText;
    QList<Row> fRows;
};

/// Read access to cue rows held either way, for the exports: rows come one at a time, by value. Refers
/// to the rows; they must outlive it.
class CueRowRange
{
public:
    CueRowRange(const QList<CueRow> &rows) : fList(&rows) {}
    CueRowRange(const CueRows &rows) : fCompact(&rows) {}

    qsizetype size() const { return fList ? fList->size() : fCompact->size(); }
    bool isEmpty() const { return size() == 0; }
    CueRow at(qsizetype index) const { return fList ? fList->at(index) : fCompact->at(index); }

    class const_iterator
    {
    public:
        const_iterator(const CueRowRange *range, qsizetype index) : fRange(range), fIndex(index) {}
        CueRow operator*() const { return fRange->at(fIndex); }
        const_iterator &operator++()
        {
            ++fIndex;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return fIndex != other.fIndex; }
        bool operator==(const const_iterator &other) const { return fIndex == other.fIndex; }

    private:
        const CueRowRange *fRange;
        qsizetype fIndex;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    const QList<CueRow> *fList = nullptr;
    const CueRows *fCompact = nullptr;
};

} // namespace tarvello
