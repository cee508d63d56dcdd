#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvello {

/// One row of a worksheet: its row number in the sheet (from 1) and its cells from column A on (empty
/// cells as "").
struct SheetRow
{
    int line = 0;
    QStringList cells;
};

/// The rows of the first worksheet of an .xlsx workbook, as text: shared and inline strings as written,
/// numbers and Booleans as the file stores them ("50", "1"). Rows without any text are left out. Throws
/// Error naming the file when it is no workbook or its parts cannot be read.
QList<SheetRow> ReadFirstXlsxSheet(const QString &path);

} // namespace tarvello
