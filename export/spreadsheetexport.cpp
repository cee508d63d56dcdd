/*
 * Drives a spreadsheet application over automation to fill a new workbook with the cue table.
 * ExportCueTableToSpreadsheet gets the application object from the server, runs fill on it, and
 * releases it back to the server whether fill succeeded or not. fill makes the application
 * visible, names the first sheet, sets column widths and row fonts, writes the header in row 1 and
 * each CueRow from row 2 on. An exception from fill is held while the release runs, so that both
 * failures can reach the user in one message.
 */
#include "export/spreadsheetexport.h"

#include "base/errors.h"

#include <exception>

namespace tarvello {

namespace {

using Object = std::shared_ptr<AutomationObject>;
using V = AutoValue;

const qint16 kWorkbookWithOneSheet = -4167;
const qint32 kBlueBgr = 16711680;
const qint32 kAlignLeft = 2;

void fill(AutomationObject &app, CueRowRange rows)
{
    const QString sheetName = QStringLiteral("DaraZI");
    // Every step reaches the sheet afresh by its name, as a user's macro would.
    const auto namedSheet = [&] {
        return app.get(QStringLiteral("Workbooks"), {V::i4(1)})
            ->get(QStringLiteral("WorkSheets"), {V::bstr(sheetName)});
    };

    app.put(QStringLiteral("Visible"), {}, V::boolean(true));
    app.call(QStringLiteral("Workbooks"))->call(QStringLiteral("Add"), {V::i2(kWorkbookWithOneSheet)});
    app.get(QStringLiteral("Workbooks"), {V::i4(1)})
        ->get(QStringLiteral("WorkSheets"), {V::i4(1)})
        ->put(QStringLiteral("Name"), {}, V::bstr(sheetName));

    const Object allColumns = namedSheet()->call(QStringLiteral("Columns"));
    for (int i = 1; i <= 9; ++i)
        allColumns->get(QStringLiteral("Columns"), {V::i4(i)})
            ->put(QStringLiteral("ColumnWidth"), {}, V::i4(i <= 8 ? 18 : 10));

    const Object allRows = namedSheet()->call(QStringLiteral("Rows"));
    allRows->get(QStringLiteral("Rows"), {V::i4(1)})
        ->call(QStringLiteral("Font"))
        ->put(QStringLiteral("Bold"), {}, V::boolean(true));
    allRows->get(QStringLiteral("Rows"), {V::i4(1)})
        ->call(QStringLiteral("Font"))
        ->put(QStringLiteral("Color"), {}, V::i4(kBlueBgr));
    allRows->call(QStringLiteral("Rows"))
        ->call(QStringLiteral("Font"))
        ->put(QStringLiteral("Name"), {}, V::bstr(QStringLiteral(" MS Sans Serif")));

    const QStringList header = {QStringLiteral("TC in"), QStringLiteral("TC out"),
                                QStringLiteral("L\u00E4nge"), QStringLiteral("Musiktitel")};
    const Object headerSheet = namedSheet();
    for (int c = 1; c <= 4; ++c)
        headerSheet->put(QStringLiteral("Cells"), {V::i4(1), V::i4(c)}, V::bstr(header[c - 1]));

    qint32 r = 2;
    for (const CueRow &row : rows) {
        const Object sheet = namedSheet();
        for (int c = 1; c <= 4; ++c) {
            // Column 1 is the row's caption, columns 2-4 its sub-items 0-2; a broken-off row lacks
            // sub-items 1 and 2.
            if (c > 1 && c - 1 >= row.fields.size())
                throw Error(QStringLiteral("List index out of bounds (%1)").arg(c - 2));
            const QString value = row.fields.value(c - 1);
            sheet->put(QStringLiteral("Cells"), {V::i4(r), V::i4(c)}, V::bstr(value));
            sheet->get(QStringLiteral("Cells"), {V::i4(r), V::i4(c)})
                ->put(QStringLiteral("HorizontalAlignment"), {}, V::i4(kAlignLeft));
        }
        ++r;
    }
}

} // namespace

void ExportCueTableToSpreadsheet(SpreadsheetServer &server, CueRowRange rows)
{
    const QString progId = QString::fromLatin1(kSpreadsheetProgId);
    Object app;
    try {
        app = server.create(progId);
    } catch (const Error &e) {
        throw Error(e.message() + QStringLiteral(", ProgID: \"") + progId + u'"');
    }
    if (!app)
        throw Error(QStringLiteral("No object returned, ProgID: \"") + progId + u'"');

    // The failure is kept instead of propagating, so the release below still runs.
    std::exception_ptr failure;
    try {
        fill(*app, rows); // every object reference taken inside is dropped on the way out
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        server.release(std::move(app));
    } catch (const Error &released) {
        // With no earlier failure, the release error is thrown unchanged.
        if (!failure)
            throw;
        try {
            // A failure from fill that is not an Error escapes here as it is, without the release
            // message.
            std::rethrow_exception(failure);
        } catch (const Error &e) {
            // Both matter to the user: why the export stopped and where the workbook went.
            throw Error(e.message() + u'\n' + released.message());
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tarvello
