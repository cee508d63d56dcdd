/*
 * Writes row tables to disk as CSV text for spreadsheet programs or as an xlsx workbook, each
 * through a save that replaces the target only on success. SpreadsheetCsvWriter appends rows to
 * pending text and converts it to UTF-8 once it grows large enough. It remembers its first write
 * failure, so every later call fails with the same reason. SaveRowsAsXlsx fills a workbook at the
 * temporary path that WriteFileReplacing hands in. IsOneOfInputs lets a caller refuse a target
 * that is also one of its input files.
 */
#include "export/tablefile.h"

#include "cuesheet/csvrows.h"
#include "export/savefile.h"
#include "export/xlsxfile.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

namespace tarvello {

QByteArray SpreadsheetCsvBytes(const QList<QStringList> &rows, QChar separator)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString &cell : row)
            cells.append(SpreadsheetSafeCell(ExportCellText(cell)));
        // An empty row still ends with a line break, so blank lines keep their place.
        text += row.isEmpty() ? QStringLiteral("\r\n") : CsvRow(cells, separator);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

namespace {

// Pending text is turned into bytes and handed to the device once it holds this many characters.
constexpr qsizetype kCsvPieceChars = 64 * 1024;

} // namespace

SpreadsheetCsvWriter::SpreadsheetCsvWriter(QIODevice &device, QChar separator)
    : device_(device), separator_(separator)
{
    text_.reserve(kCsvPieceChars + 1024);
    // U+FEFF goes first so that the first UTF-8 conversion emits the byte-order mark that
    // SpreadsheetCsvBytes prepends, keeping both outputs byte-identical.
    text_ += QChar(0xFEFF); // written as EF BB BF
}

bool SpreadsheetCsvWriter::writeRow(const QStringList &row, QString *reason)
{
    if (!failed_.isEmpty()) {
        if (reason)
            *reason = failed_;
        return false;
    }
    if (row.isEmpty()) {
        text_ += QStringLiteral("\r\n");
    } else {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString &cell : row)
            cells.append(SpreadsheetSafeCell(ExportCellText(cell)));
        text_ += CsvRow(cells, separator_);
    }
    // The size is checked only after a whole row, so a row that takes the pending text from 65,000
    // to 66,000 characters is written as one piece of 66,000.
    return text_.size() < kCsvPieceChars || flush(reason);
}

bool SpreadsheetCsvWriter::finish(QString *reason)
{
    if (!failed_.isEmpty()) {
        if (reason)
            *reason = failed_;
        return false;
    }
    return flush(reason);
}

bool SpreadsheetCsvWriter::flush(QString *reason)
{
    // Rows are whole here, so a piece never ends inside a surrogate pair.
    QString why;
    if (!WriteAllBytes(device_, text_.toUtf8(), &why)) {
        // An empty reason becomes "Write error" so that failed_ is never empty after a failure;
        // the other calls rely on emptiness to mean nothing has failed.
        failed_ = why.isEmpty() ? QStringLiteral("Write error") : why;
        if (reason)
            *reason = failed_;
        return false;
    }
    text_.clear();
    return true;
}

std::optional<QChar> CsvSeparatorFromText(const QString &text)
{
    const QString name = text.trimmed().toLower();
    if (name == u";" || name == u"semicolon")
        return QChar(u';');
    if (name == u"," || name == u"comma")
        return QChar(u',');
    // Only a tab in the untrimmed text counts here, because trimming turns a lone tab into an
    // empty name.
    if (name == u"tab" || text == u"\t")
        return QChar(u'\t');
    return std::nullopt;
}

bool SaveRowsAsCsv(const QList<QStringList> &rows, const QString &path, QChar separator, QString *reason)
{
    const auto write = [&](QIODevice &device, QString *why) {
        SpreadsheetCsvWriter writer(device, separator);
        for (const QStringList &row : rows)
            if (!writer.writeRow(row, why))
                return false;
        return writer.finish(why);
    };
    return SaveReplacing(path, write, reason);
}

bool SaveRowsAsXlsx(const QList<QStringList> &rows, const QString &sheetName, const QString &path,
                    QString *reason)
{
    const auto write = [&](const QString &temporaryPath, QString *why) {
        lxw_workbook *book = workbook_new(QFile::encodeName(temporaryPath).constData());
        if (!book) {
            if (why)
                *why = QStringLiteral("Die Arbeitsmappe l\u00E4sst sich nicht anlegen");
            return false;
        }
        const QByteArray name = sheetName.toUtf8();
        lxw_worksheet *sheet = workbook_add_worksheet(book, name.constData());
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        QList<int> widths;
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].size(); ++c) {
                const QString &cell = rows[r][c];
                // Widths grow per column index as rows reach it, and empty cells also count with
                // length 0. The set width is the longest UTF-16 length plus 2, clamped to 5..60:
                // 70 characters give 60, and 1 gives 5.
                if (widths.size() <= c)
                    widths.append(0);
                widths[c] = std::max(widths[c], int(cell.size()));
                if (cell.isEmpty())
                    continue;
                const QByteArray utf8 = ExportCellText(cell).toUtf8();
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(),
                                       r == 0 ? bold : nullptr);
            }
        }
        for (int c = 0; c < widths.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::clamp(widths[c] + 2, 5, 60),
                                 nullptr);
        const QString failed = CloseWorkbook(book);
        if (!failed.isEmpty() && why)
            *why = failed;
        return failed.isEmpty();
    };
    return WriteFileReplacing(path, write, reason);
}

bool IsOneOfInputs(const QString &target, const QStringList &inputs)
{
    return std::any_of(inputs.cbegin(), inputs.cend(),
                       [&](const QString &input) { return SameFile(target, input); });
}

} // namespace tarvello
