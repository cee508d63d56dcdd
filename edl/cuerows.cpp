#include "edl/cuerows.h"

#include "edl/matchstream.h"

namespace tarvello {

CueRows::CueRows(const QList<CueRow> &rows)
{
    fRows.reserve(rows.size());
    for (const CueRow &row : rows)
        append(row);
}

void CueRows::setSource(const QString &source)
{
    fSource = source;
}

CueRows::Span CueRows::keep(QStringView text)
{
    const QChar *begin = fSource.constData();
    // Positions are kept only for text that lies wholly inside the source; anything else (a duration,
    // a row given as strings) is copied once into the rows' own text.
    if (!fSource.isEmpty() && text.data() >= begin && text.data() + text.size() <= begin + fSource.size())
        return {text.data() - begin, text.size()};
    const Span span{~fOwnText.size(), text.size()};
    fOwnText += text;
    return span;
}

QStringView CueRows::textOf(const Span &span) const
{
    if (span.pos >= 0)
        return QStringView(fSource).sliced(span.pos, span.length);
    return QStringView(fOwnText).sliced(~span.pos, span.length);
}

void CueRows::append(const CueRowView &view)
{
    Row row;
    row.fields[0] = keep(view.tcIn);
    row.fields[1] = keep(view.tcOut);
    row.count = 2;
    if (view.complete) {
        row.fields[2] = keep(view.duration);
        row.fields[3] = keep(view.title);
        row.count = 4;
    }
    fRows.append(row);
}

void CueRows::append(const CueRow &cueRow)
{
    Row row;
    // A row has at most the four columns of the table; anything beyond would not be shown.
    row.count = int(std::min<qsizetype>(cueRow.fields.size(), 4));
    for (int i = 0; i < row.count; ++i)
        row.fields[i] = keep(cueRow.fields[i]);
    fRows.append(row);
}

CueRow CueRows::at(qsizetype index) const
{
    const Row &row = fRows.at(index);
    CueRow cueRow;
    cueRow.fields.reserve(row.count);
    for (int i = 0; i < row.count; ++i)
        cueRow.fields.append(textOf(row.fields[i]).toString());
    return cueRow;
}

QString CueRows::field(qsizetype index, int column) const
{
    const Row &row = fRows.at(index);
    if (column < 0 || column >= row.count)
        return {};
    return textOf(row.fields[column]).toString();
}

QList<CueRow> CueRows::toList() const
{
    QList<CueRow> rows;
    rows.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        rows.append(at(i));
    return rows;
}

} // namespace tarvello
