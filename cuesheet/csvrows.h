#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarvello {

/// One row of comma text as spreadsheet programs read it: fields joined by ",", a field holding a comma,
/// a double quote, CR or LF enclosed in double quotes with inner quotes doubled; ends with CR LF.
/// {"a", "b,c", "say \"hi\""} gives a,"b,c","say ""hi"""\r\n.
QString CsvRow(const QStringList &fields);

/// Splits comma text written as CsvRow does (LF or CR LF line ends, quoted fields may hold line breaks)
/// into rows of fields; blank lines are skipped. Throws Error naming the line of a quoted field that
/// never ends or of text after a closing quote.
QList<QStringList> ParseCsvRows(QStringView text);

} // namespace tarvello
