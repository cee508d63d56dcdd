#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace tarvello {

/// Rows as text a spreadsheet program opens in columns and never runs as formulas: UTF-8 with a
/// byte-order mark, CR LF, fields joined by separator (quoted where needed), every cell guarded by
/// SpreadsheetSafeCell, a NUL written as U+FFFD (ExportCellText). {{"a", "=1+1"}} with ';' gives BOM
/// "a;'=1+1\r\n".
QByteArray SpreadsheetCsvBytes(const QList<QStringList> &rows, QChar separator);

/// Writes rows to a device a piece at a time, the same bytes SpreadsheetCsvBytes gives for all of them.
/// Once a write fails, every later call returns false and *reason holds why.
class SpreadsheetCsvWriter
{
public:
    SpreadsheetCsvWriter(QIODevice &device, QChar separator);
    bool writeRow(const QStringList &row, QString *reason);
    /// Writes what is still pending; call once after the last row.
    bool finish(QString *reason);

private:
    bool flush(QString *reason);

    QIODevice &device_;
    QChar separator_;
    QString text_;
    QString failed_;
};

/// The separator named on a command line: ";" or "semicolon", "," or "comma", "tab" or a tab; nothing
/// for anything else.
std::optional<QChar> CsvSeparatorFromText(const QString &text);

/// Writes rows as SpreadsheetCsvBytes through a temporary file: on failure an earlier file stays and
/// *reason holds why.
bool SaveRowsAsCsv(const QList<QStringList> &rows, const QString &path, QChar separator, QString *reason);

/// Writes rows as a workbook with one sheet of that name (the first row bold), all cells as text (a NUL
/// as U+FFFD).
/// Written beside path and renamed into place; on failure an earlier file stays and *reason holds why.
bool SaveRowsAsXlsx(const QList<QStringList> &rows, const QString &sheetName, const QString &path,
                    QString *reason);

/// True when target is one of inputs by file identity (the same path, or a symbolic or hard link to
/// it), so that writing it would destroy what was read.
bool IsOneOfInputs(const QString &target, const QStringList &inputs);

} // namespace tarvello
