/*
 * Tests the spreadsheet export against two servers. AutomationRecorder logs every automation call,
 * so the exact call sequence can be compared with fixture logs, and it can be made to fail at
 * creation or at a numbered call. XlsxSpreadsheetServer writes a real workbook, either into a
 * temporary folder handed to an opener or to a fixed path, and check_workbook.py reads it back as
 * JSON. The helpers turn a thrown Error into a message, build a table whose last row is broken
 * off, and record what the opener was asked to open. Each recorder test also checks that no
 * automation object is left alive.
 */
#include "base/errors.h"
#include "export/automationrecorder.h"
#include "export/spreadsheetexport.h"
#include "export/xlsxspreadsheet.h"
#include "exporttestutil.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace exporttest;
using tarvello::AutomationRecorder;
using tarvello::CueRow;
using tarvello::ExportCueTableToSpreadsheet;
using tarvello::XlsxSpreadsheetServer;

namespace {

QStringList logFixture(const QString &name)
{
    // The fixture's final newline would leave an empty last element, which is dropped so the list
    // matches the recorder's log line for line.
    QStringList lines = QString::fromUtf8(readBytes(fixture(name))).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

/// Runs the export and returns the message of the Error it threw (empty when none).
QString exportMessage(tarvello::SpreadsheetServer &server, const QList<CueRow> &rows)
{
    // Exceptions other than tarvello::Error are not caught here and reach the test framework.
    try {
        ExportCueTableToSpreadsheet(server, rows);
    } catch (const tarvello::Error &e) {
        return e.message();
    }
    return {};
}

QList<CueRow> withBrokenOffRow()
{
    // The first example row plus a row holding only In and Out, so the export fails on the second
    // row's third field.
    QList<CueRow> rows = film01Rows().mid(0, 1);
    rows.append({{QStringLiteral("01:00:35:12"), QStringLiteral("01:00:40:12")}});
    return rows;
}

/// The workbook as check_workbook.py (openpyxl) reads it.
QJsonObject readBack(const QString &path)
{
    QProcess checker;
    // The script path is fixed at build time: TARVELLO_SOURCE_DIR is joined to the relative path
    // as adjacent string literals.
    checker.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(TARVELLO_SOURCE_DIR "/tests/export/check_workbook.py"), path});
    // A timeout after 60 seconds, a crash or a non-zero exit code prints the checker's error
    // output and yields an empty object, which callers test with isEmpty.
    if (!checker.waitForFinished(60000) || checker.exitStatus() != QProcess::NormalExit ||
        checker.exitCode() != 0) {
        qWarning("%s", checker.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(checker.readAllStandardOutput()).object();
}

/// An opener that records what it was asked to open.
struct RecordingOpener
{
    QStringList opened;
    bool answer = true;
    XlsxSpreadsheetServer::Opener opener()
    {
        // The function captures this, so the RecordingOpener must outlive any server holding the
        // opener.
        return [this](const QString &path) {
            opened << path;
            // The tests below set answer to false to model a missing program for the workbook.
            return answer;
        };
    }
};

} // namespace

class TestSpreadsheetExport : public QObject
{
    Q_OBJECT

private slots:
    void callSequence_data();
    void callSequence();
    void brokenOffRowStopsAfterItsFirstTwoCells();
    void failures_data();
    void failures();
    void workbookReadBack();
    void brokenOffRowStillSavesAndOpens();
    void noProgramForWorkbookNamesThePath();
    void everyUseStartsANewApplication();
    void writingToPathKeepsEarlierFileOnFailure();
    void overlongCellIsCutAndReported_data();
    void overlongCellIsCutAndReported();
    void cellsInAnyOrderAndTheLaterSettingWins();
};

void TestSpreadsheetExport::callSequence_data()
{
    QTest::addColumn<QList<CueRow>>("rows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty table") << QList<CueRow>{} << QStringLiteral("spreadsheet-empty.log");
    QTest::newRow("two rows") << film01Rows() << QStringLiteral("spreadsheet-two-rows.log");
}

void TestSpreadsheetExport::callSequence()
{
    QFETCH(QList<CueRow>, rows);
    QFETCH(QString, expected);
    AutomationRecorder recorder;
    // No error may escape, and the recorder's log must match the fixture line for line.
    QCOMPARE(exportMessage(recorder, rows), QString());
    QCOMPARE(recorder.log(), logFixture(expected));
    // Every object created during the export must have been released by its end.
    QCOMPARE(recorder.liveObjects(), 0);
}

void TestSpreadsheetExport::brokenOffRowStopsAfterItsFirstTwoCells()
{
    AutomationRecorder recorder;
    QCOMPARE(exportMessage(recorder, withBrokenOffRow()), QStringLiteral("List index out of bounds (1)"));
    QStringList expected = logFixture(QStringLiteral("spreadsheet-two-rows.log"));
    // Worked count: from a fixture of n lines, the first n − 7 are kept.
    expected = expected.mid(0, expected.size() - 1 - 6); // the second row's last two cells and the release
    // The release still follows the failure, so the log ends with it just as a full run does.
    expected << QStringLiteral("release #0");
    QCOMPARE(recorder.log(), expected);
    QCOMPARE(recorder.liveObjects(), 0);
}

void TestSpreadsheetExport::failures_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<int>("failingCall");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("lastLogLine");

    // Creation itself fails: the message quotes the ProgID, and the log's last line marks the
    // failed create.
    QTest::newRow("application cannot be started")
        << true << -1 << QStringLiteral("Class not registered, ProgID: \"Excel.Application\"")
        << QStringLiteral("create Excel.Application ! Class not registered");
    // Call 20 is rejected, yet the application is still released, so the log ends with the
    // release.
    QTest::newRow("application refuses a call")
        << false << 20 << QStringLiteral("Call was rejected by callee") << QStringLiteral("release #0");
}

void TestSpreadsheetExport::failures()
{
    QFETCH(bool, atStart);
    QFETCH(int, failingCall);
    QFETCH(QString, message);
    QFETCH(QString, lastLogLine);
    AutomationRecorder recorder;
    if (atStart)
        recorder.failCreate(QStringLiteral("Class not registered"));
    else
        recorder.failCall(failingCall, message);
    QCOMPARE(exportMessage(recorder, film01Rows()), message);
    QCOMPARE(recorder.log().last(), lastLogLine);
    if (!atStart)
        QCOMPARE(recorder.log().size(),
                 1 + failingCall + 1 + 1); // create, the calls, the failed one, release
    QCOMPARE(recorder.liveObjects(), 0);
}

void TestSpreadsheetExport::workbookReadBack()
{
    QTemporaryDir temp;
    RecordingOpener opener;
    // The server writes into temp.path() and hands each saved workbook to the recording opener.
    XlsxSpreadsheetServer server(opener.opener(), temp.path());
    QList<CueRow> rows = film01Rows();
    // An extra row with a numeric-looking length, markup characters and a character outside the
    // Basic Multilingual Plane, to check that each value survives as text.
    rows.append({{QStringLiteral("00:00:00:00"), QStringLiteral("00:00:01:00"), QStringLiteral("1.5"),
                  QStringLiteral("\u00C4 & <b>\"Z\"</b> \U0001F3B5")}});
    QCOMPARE(exportMessage(server, rows), QString());

    QCOMPARE(server.savedPaths().size(), 1);
    const QString path = server.savedPaths().first();
    QCOMPARE(opener.opened, QStringList{path});
    // The workbook sits in its own folder directly inside temp, and that folder must give group
    // and others neither read nor write access.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    QCOMPARE(folder.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    QCOMPARE(int(folder.permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)),
             0);
    // Read-only: the spreadsheet program must not save the user's edits into the temporary folder.
    QCOMPARE(int(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)),
             0);

    const QJsonObject book = readBack(path);
    QVERIFY2(!book.isEmpty(), "check_workbook.py could not read the workbook");
    QCOMPARE(book[u"sheets"].toVariant().toStringList(), QStringList{QStringLiteral("DaraZI")});

    const QJsonObject cells = book[u"cells"].toObject();
    // The header plus three rows, four columns each: 16 cells.
    QCOMPARE(cells.size(), 4 * 4);
    const QStringList header = {QStringLiteral("TC in"), QStringLiteral("TC out"),
                                QStringLiteral("L\u00E4nge"), QStringLiteral("Musiktitel")};
    const QString columns = QStringLiteral("ABCD");
    for (int r = 1; r <= 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString ref = columns[c] + QString::number(r);
            const QJsonObject cell = cells[ref].toObject();
            // Row 1 holds the fixed captions, and sheet row r holds rows[r - 2]; for example,
            // sheet row 2 is rows[0].
            const QString want = r == 1 ? header[c] : rows[r - 2].fields[c];
            QCOMPARE(cell[u"value"].toString(), want);
            QCOMPARE(cell[u"type"].toString(), QStringLiteral("s")); // every value is text, also "1.5"
            // The expected font name begins with a space, exactly as written.
            QCOMPARE(cell[u"font"].toString(), QStringLiteral(" MS Sans Serif"));
            QCOMPARE(cell[u"bold"].toBool(), r == 1);
            // Only the header is bold and colored; only data cells are left-aligned.
            QCOMPARE(cell[u"color"].toString(), r == 1 ? QStringLiteral("FF0000FF") : QString());
            QCOMPARE(cell[u"align"].toString(), r == 1 ? QString() : QStringLiteral("left"));
        }
    }

    const QJsonObject widths = book[u"widths"].toObject();
    for (const QChar column : QStringLiteral("ABCDEFGH"))
        QCOMPARE(int(widths[QString(column)].toDouble()), 18);
    QCOMPARE(int(widths[u"I"].toDouble()), 10);
}

void TestSpreadsheetExport::brokenOffRowStillSavesAndOpens()
{
    QTemporaryDir temp;
    RecordingOpener opener;
    XlsxSpreadsheetServer server(opener.opener(), temp.path());
    // The failure is reported, yet the workbook with the cells written so far is still saved and
    // opened.
    QCOMPARE(exportMessage(server, withBrokenOffRow()), QStringLiteral("List index out of bounds (1)"));
    QCOMPARE(opener.opened, server.savedPaths());
    const QJsonObject cells = readBack(server.savedPaths().value(0))[u"cells"].toObject();
    // The broken-off row is sheet row 3: its In and Out land in A3 and B3 and its other cells are
    // absent, giving 4 header cells, 4 first-row cells and 2 more.
    QCOMPARE(cells[u"B3"].toObject()[u"value"].toString(), QStringLiteral("01:00:40:12"));
    QVERIFY(!cells.contains(u"C3"));
    QCOMPARE(cells.size(), 4 + 4 + 2);
}

void TestSpreadsheetExport::noProgramForWorkbookNamesThePath()
{
    QTemporaryDir temp;
    RecordingOpener opener;
    // The opener reports failure, as when no program can open the workbook.
    opener.answer = false;
    XlsxSpreadsheetServer server(opener.opener(), temp.path());
    const QString message = exportMessage(server, film01Rows());
    QCOMPARE(server.savedPaths().size(), 1);
    const QString path = server.savedPaths().first();
    // The message names the saved path in double quotes, and the file was written despite the
    // failed open.
    QVERIFY2(message.contains(u'"' + path + u'"'), qPrintable(message));
    QVERIFY(QFileInfo(path).size() > 0);

    // A broken-off row and a missing program: the user learns both.
    const QString both = exportMessage(server, withBrokenOffRow());
    // With both failures, the combined message starts with the row error and a newline and also
    // contains a saved path.
    QVERIFY2(both.startsWith(QStringLiteral("List index out of bounds (1)\n")), qPrintable(both));
    QVERIFY2(both.contains(server.savedPaths().value(0)), qPrintable(both));
}

void TestSpreadsheetExport::everyUseStartsANewApplication()
{
    QTemporaryDir temp;
    RecordingOpener opener;
    XlsxSpreadsheetServer server(opener.opener(), temp.path());
    QCOMPARE(exportMessage(server, film01Rows()), QString());
    // A second export on the same server must not reuse the first workbook: each gets its own
    // path, and both files remain.
    QCOMPARE(exportMessage(server, {}), QString());
    QCOMPARE(opener.opened.size(), 2);
    QVERIFY(opener.opened[0] != opener.opened[1]);
    QVERIFY(QFile::exists(opener.opened[0]) && QFile::exists(opener.opened[1]));

    AutomationRecorder recorder;
    ExportCueTableToSpreadsheet(recorder, QList<CueRow>{});
    ExportCueTableToSpreadsheet(recorder, QList<CueRow>{});
    // The recorder likewise logs one application creation per export, two in all.
    QCOMPARE(recorder.log().filter(QStringLiteral("create Excel.Application")).size(), 2);
}

void TestSpreadsheetExport::writingToPathKeepsEarlierFileOnFailure()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cues.xlsx"));
    // writingTo fixes the output path instead of handing files to an opener.
    XlsxSpreadsheetServer server = XlsxSpreadsheetServer::writingTo(path);
    QCOMPARE(exportMessage(server, film01Rows()), QString());
    QCOMPARE(readBack(path)[u"cells"].toObject()[u"D2"].toObject()[u"value"].toString(),
             QStringLiteral("         SUNRISE THEME.MP3"));

    // Replaces the workbook with known bytes, so the test can show that the failing export below
    // leaves them untouched.
    QVERIFY(writeBytes(path, "earlier file"));
    QString message;
    {
        // The limit object is scoped to the one export of 200 rows.
        FileSizeLimit full(1024);
        message = exportMessage(server, manyRows(200));
    }
    QVERIFY2(message.contains(path), qPrintable(message));
    QCOMPARE(readBytes(path), QByteArray("earlier file"));
    // Only the target remains, with no temporary file beside it.
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("cues.xlsx")});
}

void TestSpreadsheetExport::overlongCellIsCutAndReported_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stored"); // what the workbook holds
    // The expected stored text is cut to 32767 characters.
    const QString limit(32767, u'x');
    QTest::newRow("40,000 characters") << QString(40000, u'x') << limit;
    QTest::newRow("exactly the limit") << limit << limit;
    // A cut at 32767 would split the surrogate pair, so the expected text stops before the pair,
    // at 32766 characters.
    QTest::newRow("surrogate pair across the limit")
        << QString(32766, u'x') + QStringLiteral("\U0001F3B5 tail") << QString(32766, u'x');
}

void TestSpreadsheetExport::overlongCellIsCutAndReported()
{
    QFETCH(QString, title);
    QFETCH(QString, stored);
    // cut holds exactly where the stored text is shorter than the title: the 40,000-character case
    // and the surrogate case.
    const bool cut = stored.size() < title.size();
    QList<CueRow> rows = film01Rows();
    // rows[1] is the second data row, sheet row 3; field 3 is column D.
    rows[1].fields[3] = title; // cell D3

    // The command line's server writes the file; the window's saves and opens it. Both keep the rows
    // around the long one and never pass a cut in silence.
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("cues.xlsx"));
    XlsxSpreadsheetServer toFile = XlsxSpreadsheetServer::writingTo(path);
    RecordingOpener opener;
    XlsxSpreadsheetServer toProgram(opener.opener(), temp.path());
    // The same checks run for both servers.
    for (XlsxSpreadsheetServer *server : {&toFile, &toProgram}) {
        const QString message = exportMessage(*server, rows);
        QCOMPARE(server->savedPaths().size(), 1);
        const QString saved = server->savedPaths().first();
        if (cut) {
            // A cut is reported with the quoted saved path, the limit and, at the end, the cell
            // reference.
            QVERIFY2(message.contains(u'"' + saved + u'"') && message.contains(QStringLiteral("32767")) &&
                         message.endsWith(QStringLiteral(" D3")),
                     qPrintable(message));
        } else {
            QCOMPARE(message, QString());
        }
        const QJsonObject cells = readBack(saved)[u"cells"].toObject();
        QCOMPARE(cells[u"D3"].toObject()[u"value"].toString(), stored);
        QCOMPARE(cells[u"D2"].toObject()[u"value"].toString(), rows[0].fields[3]);
        // The header plus two rows in four columns make 12 cells, so the rows around the long one
        // survive.
        QCOMPARE(cells.size(), 4 * 3);
    }
    // Only the server with an opener opens its workbook.
    QCOMPARE(opener.opened, toProgram.savedPaths());
}

void TestSpreadsheetExport::cellsInAnyOrderAndTheLaterSettingWins()
{
    using V = tarvello::AutoValue;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.xlsx"));
    XlsxSpreadsheetServer server = XlsxSpreadsheetServer::writingTo(path);
    {
        // Drives the server directly through automation calls, to check that cells may be set in
        // any order and that the last formatting wins across cell, row and column ranges.
        auto app = server.create(QStringLiteral("Excel.Application"));
        app->call(QStringLiteral("Workbooks"))->call(QStringLiteral("Add"), {V::i2(-4167)});
        const auto sheet =
            app->get(QStringLiteral("Workbooks"), {V::i4(1)})->get(QStringLiteral("WorkSheets"), {V::i4(1)});
        // cell returns a range for row r and column c for formatting, while put sets a value
        // through the sheet's Cells.
        const auto cell = [&](int r, int c) {
            return sheet->get(QStringLiteral("Cells"), {V::i4(r), V::i4(c)});
        };
        const auto put = [&](int r, int c, const QString &text) {
            sheet->put(QStringLiteral("Cells"), {V::i4(r), V::i4(c)}, V::bstr(text));
        };
        const auto bold = [](const std::shared_ptr<tarvello::AutomationObject> &range, bool on) {
            range->call(QStringLiteral("Font"))->put(QStringLiteral("Bold"), {}, V::boolean(on));
        };
        // A range covering all of row 2.
        const auto row2 = sheet->call(QStringLiteral("Rows"))->get(QStringLiteral("Rows"), {V::i4(2)});

        // Rows and columns out of order; a cell formatted before it gets its value; one that never gets one.
        cell(3, 2)->put(QStringLiteral("HorizontalAlignment"), {}, V::i4(-4152));
        put(3, 2, QStringLiteral("B3"));
        put(3, 1, QStringLiteral("A3"));
        put(2, 2, QStringLiteral("B2"));
        put(2, 1, QStringLiteral("A2"));
        put(1, 1, QStringLiteral("A1"));
        // A2 is set twice, and the later value is expected to win.
        put(2, 1, QStringLiteral("A2 again"));
        // Row 4 gets formatting but never a value, so it produces no cell in the expected keys.
        cell(4, 1)->put(QStringLiteral("HorizontalAlignment"), {}, V::i4(2));

        // The cell's own setting is older than the row's in A2 and newer in B2.
        bold(cell(2, 1), false);
        // Expected result: A2 ends bold, and B2 does not.
        bold(row2, true);
        bold(cell(2, 2), false);
        const auto font = [](const std::shared_ptr<tarvello::AutomationObject> &range, const QString &name) {
            range->call(QStringLiteral("Font"))->put(QStringLiteral("Name"), {}, V::bstr(name));
        };
        // Arial for all rows, then Courier for column 2, then Arial again for B3 alone: B2 keeps
        // Courier, and B3 ends with Arial.
        font(sheet->call(QStringLiteral("Rows")), QStringLiteral("Arial"));
        const auto column2 =
            sheet->call(QStringLiteral("Columns"))->get(QStringLiteral("Columns"), {V::i4(2)});
        font(column2, QStringLiteral("Courier"));
        font(cell(3, 2), QStringLiteral("Arial"));
        // Releasing the application ends the session before the file is read back.
        server.release(std::move(app));
    }
    const QJsonObject cells = readBack(path)[u"cells"].toObject();
    // QJsonObject keys come sorted, and only cells that received a value appear; A4, which has
    // only alignment, is absent.
    QCOMPARE(cells.keys(), (QStringList{"A1", "A2", "A3", "B2", "B3"}));
    const auto expect = [&](const char *ref, const char *value, bool bold, const char *font,
                            const char *align) {
        const QJsonObject cell = cells[QLatin1String(ref)].toObject();
        QCOMPARE(cell[u"value"].toString(), QLatin1String(value));
        QCOMPARE(cell[u"bold"].toBool(), bold);
        QCOMPARE(cell[u"font"].toString(), QLatin1String(font));
        QCOMPARE(cell[u"align"].toString(), QLatin1String(align));
    };
    expect("A1", "A1", false, "Arial", "");
    expect("A2", "A2 again", true, "Arial", "");
    expect("B2", "B2", false, "Courier", "");
    expect("A3", "A3", false, "Arial", "");
    // B3 was formatted before its value was set and still keeps that alignment.
    expect("B3", "B3", false, "Arial", "right");
}

QTEST_GUILESS_MAIN(TestSpreadsheetExport)
#include "tst_spreadsheetexport.moc"
