#pragma once

#include "export/automation.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvello {

/// A spreadsheet server whose application lives in memory and understands the members the cue export
/// uses (Visible, Workbooks, Add, WorkSheets, Name, Columns, Rows, Cells, ColumnWidth, Font, Bold,
/// Color, HorizontalAlignment). When the application is released, each of its workbooks is written as
/// an .xlsx file (libxlsxwriter) into a new private folder and, if the application was made visible,
/// handed to the opener, the desktop's spreadsheet program. Values map as: Add(-4167) a workbook with one
/// sheet; HorizontalAlignment 2 (or -4131) left; Font.Color is BGR (16711680 is blue); ColumnWidth in
/// character units.
class XlsxSpreadsheetServer : public SpreadsheetServer
{
public:
    /// Opens a saved workbook; false when the desktop has no program for it.
    using Opener = std::function<bool(const QString &path)>;

    /// Workbooks go to a new folder "tarvello-XXXXXX" (mode 0700, kept after the run) under tempBase, each
    /// file read-only, so that saving in the spreadsheet program asks for a place.
    explicit XlsxSpreadsheetServer(Opener opener, QString tempBase = QDir::tempPath());

    /// A server that writes the first workbook of a released application to path and opens nothing.
    /// The file is assembled beside path and renamed into place, so a failure keeps an earlier file. Cut
    /// cells are reported as above, after the file is in place.
    static XlsxSpreadsheetServer writingTo(QString path);

    /// Only "Excel.Application" starts; any other name fails with "Invalid class string".
    std::shared_ptr<AutomationObject> create(const QString &progId) override;
    /// Saves and opens as described above. Throws Error when a workbook cannot be written, or when the
    /// opener fails; that message names the path where the workbook was saved. A text longer than a cell
    /// holds (32,767 characters) is cut to fit; the workbook is still saved and opened, and then an Error
    /// names its path and the cells that were cut, so that no cut goes unnoticed.
    void release(std::shared_ptr<AutomationObject> app) override;

    /// The files written by the last release, in workbook order.
    QStringList savedPaths() const { return fSavedPaths; }

private:
    Opener fOpener;
    QString fTempBase;
    QString fOutputPath;
    QStringList fSavedPaths;
};

/// What the user is told when no program opened a saved workbook: where it is.
QString WorkbookNotOpenedMessage(const QString &path);

} // namespace tarvello
