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

/// How much of a workbook is read at most: the file, each part inflated, and all parts inflated together.
/// A workbook beyond them is refused, however its archive declares the sizes.
struct XlsxReadLimits
{
    qint64 fileBytes = 256 * 1024 * 1024;
    qint64 partBytes = 256 * 1024 * 1024;
    qint64 totalBytes = 512 * 1024 * 1024;
};

/// The rows of the first worksheet of an .xlsx workbook, as text: shared and inline strings as written,
/// numbers and Booleans as the file stores them ("50", "1"). Rows without any text are left out. Throws
/// Error naming the file when it is no workbook, its parts cannot be read or it is beyond limits.
QList<SheetRow> ReadFirstXlsxSheet(const QString &path, const XlsxReadLimits &limits = {});

} // namespace tarvello
