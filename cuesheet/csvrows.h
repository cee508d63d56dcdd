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

/// A code (IPI, ISWC, ISRC, catalogue or production number) as a spreadsheet program keeps it as text
/// when it opens comma text: one that it would read as a number, date or time (it starts with a digit,
/// "." or ",") or as a formula, or that starts with "'" itself, gets a leading "'". No formula: the
/// mark shows in the cell, and the text after it stays as typed. "00050013231" gives "'00050013231";
/// "T-345.246.800-1" stays.
QString SpreadsheetTextCode(const QString &code);
/// Undoes SpreadsheetTextCode: "'00050013231" gives "00050013231"; "T-1" and "'T-1" stay.
QString CodeFromSpreadsheetCell(const QString &cell);
/// A code as a workbook's text cell holds it, for CodeFromSpreadsheetCell to read back as it was: as it
/// is, but for one starting with "'", which gets another ("'0042" gives "''0042").
QString WorkbookTextCode(const QString &code);

/// A decimal number written with a full stop ("33.33") as a spreadsheet program in the separator's
/// country reads it: a decimal comma with ";" (German), the full stop with "," and tab.
QString SpreadsheetDecimal(const QString &number, QChar separator);

/// A length of minutes and seconds ("36:11", minutes may run past 59) as hours, minutes and seconds
/// ("0:36:11"), which spreadsheet programs read as a time to add up instead of as hours and minutes;
/// any other text (a length with frames, "") stays.
QString SpreadsheetLength(const QString &length);

/// Text as an export cell takes it: a NUL, which files, spreadsheet programs and PDF viewers each cut or
/// drop in their own way, becomes U+FFFD (the replacement character).
QString ExportCellText(const QString &text);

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
