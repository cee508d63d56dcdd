#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarvello {

/// One row of comma text as spreadsheet programs read it: fields joined by separator, a field holding the
/// separator, a double quote, CR or LF enclosed in double quotes with inner quotes doubled; ends with
/// CR LF. {"a", "b,c", "say \"hi\""} gives a,"b,c","say ""hi"""\r\n.
QString CsvRow(const QStringList &fields, QChar separator = u',');

/// A cell a spreadsheet program shows as text and never runs as a formula: a cell starting with "=",
/// "+", "-", "@", tab or CR gets a leading "'". "=SUM(A1)" gives "'=SUM(A1)"; "Jörg" stays.
QString SpreadsheetSafeCell(const QString &cell);
/// Undoes SpreadsheetSafeCell: "'=SUM(A1)" gives "=SUM(A1)"; "'Tis" stays.
QString UnguardedCell(const QString &cell);

/// Splits comma text written as CsvRow does (LF or CR LF line ends, quoted fields may hold line breaks)
/// into rows of fields; blank lines are skipped. Throws Error naming the line of a quoted field that
/// never ends or of text after a closing quote.
QList<QStringList> ParseCsvRows(QStringView text, QChar separator = u',');
/// The line number (from 1) where each row of ParseCsvRows starts, in the same order.
QList<int> CsvRowLines(QStringView text, QChar separator = u',');

/// The separator of a text table: the one of ";", tab and "," that its first line holds most often
/// outside quotes; "," when it holds none.
QChar GuessCsvSeparator(QStringView text);

} // namespace tarvello
