/*
 * Checks the cue-sheet exports by reading back the files they produce. The semicolon CSV is
 * compared byte for byte, and CSV cells are read back through Python's csv module. The streaming
 * CSV writer is compared with the all-at-once bytes, the hand-written JSON with QJsonDocument's
 * compact text, the workbook through a Python reader script, and the PDFs through pdftotext and
 * pdfinfo. Most cases build the same sample sheet with sampleSheet, save it into the shared
 * temporary directory fDir and inspect it with an external program started through run(). The
 * tests therefore need those tools and /usr/bin/python3 on the machine.
 */
#include "common/runprogram.h"
#include "common/testfiles.h"
#include "export/cuesheetexport.h"

#include "cuesheet/cuesheetjson.h"
#include "cuesheet/sheetjsontext.h"
#include "export/tablefile.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

/// A sheet with the characters exports get wrong: umlauts, a comma, quotes, a dash.
CueSheet sampleSheet(int cueCount = 3)
{
    // Cues and works are separate inputs to BuildCueSheet. Each cue names its clip by title, and
    // each work carries the cue count and total seconds that the totals section prints.
    QList<CueSheetInput> cues;
    QList<CueSheetWork> works;
    // One clip name holds a comma and quotes, so CSV must quote it; the exports drop the extension
    // in the work column.
    const QStringList titles{QStringLiteral("SUNRISE THEME.MP3"), QStringLiteral("LIED, \"ALT\".WAV"),
                             QStringLiteral("CLAUDIA.WAV")};
    // Cues of 30 seconds and 12 frames at 25 fps (31 seconds begun), one a second from 01:00:00:00 on.
    for (int i = 0; i < cueCount; ++i) {
        // The record in-point is in frames at 25 fps: i = 1 gives 3601 * 25 = 90025, printed as
        // 01:00:01:00. Because of i % 60, the starts stay within 01:00:00 to 01:00:59, so
        // sampleSheet(100) repeats start times.
        const qint64 in = (3600 + i % 60) * 25;
        // Titles cycle every three cues, so with six cues rows 1 and 4 share the first title;
        // every cue comes from R1.edl.
        cues.append(
            {titles[i % 3], {in, in + 30 * 25 + 12}, TimelineRate{}, true, QStringLiteral("R1.edl"), {}, {}});
    }
    // (cueCount + 2) / 3 is cueCount / 3 rounded up: 1 for 3 cues, 2 for 6, 34 for 100. The 90
    // seconds stay the same whatever the count, printed as 0:01:30 per work and 0:04:30 for all
    // three.
    for (const QString &title : titles)
        works.append({title, (cueCount + 2) / 3, 90, true, WorkInfo{}});
    // The two EDL names become the header's EDL lines. The lookup supplies work data for the first
    // title only, so the other two cues come out with empty holder columns and one line each.
    return BuildCueSheet(QStringLiteral("Nordlicht – Folge 3"),
                         {QStringLiteral("R1.edl"), QStringLiteral("R2.edl")}, cues, works,
                         [](const QString &title) -> std::optional<WorkInfo> {
                             if (title != u"SUNRISE THEME.MP3")
                                 return std::nullopt;
                             // Fields are positional; the expected CSV shows the second to seventh
                             // in the composer, author, publisher, label, catalogue-number and
                             // ISRC columns, with usage BackgroundInstrumental.
                             return WorkInfo{title,
                                             QStringLiteral("Jörg Ärmel"),
                                             QStringLiteral("Lena Öst"),
                                             QStringLiteral("Nordton Musikverlag"),
                                             QStringLiteral("Küstenklang"),
                                             QStringLiteral("KKL 0312"),
                                             QStringLiteral("DEA122400001"),
                                             MusicUsage::BackgroundInstrumental,
                                             QString(),
                                             QString(),
                                             {},
                                             QString(),
                                             QString()};
                         });
}

// Extracts one page as text: -f and -l both set to page limit pdftotext to it, -layout keeps table
// columns on one line, and '-' sends the text to standard output for run() to return.
QString pdfText(const QString &path, int page)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                  QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")}));
}

} // namespace

// Each private slot is one Qt Test case; a slot with a _data twin runs once for every row the twin
// adds.
class TestCueSheetExport : public QObject
{
    Q_OBJECT

private slots:
    void csvBytes();
    void csvCellsReadBackWithoutFormulas_data();
    void csvCellsReadBackWithoutFormulas();
    void csvWrittenInPiecesIsTheWholeText();
    void jsonTextIsTheDocumentsText_data();
    void jsonTextIsTheDocumentsText();
    void workbookReadBack();
    void pdfText();
    void pdfKeepsEveryWordOnThePage_data();
    void pdfKeepsEveryWordOnThePage();
    void pdfPagesCarryNumbersAndCaptions();
    void unwritablePathFails_data();
    void unwritablePathFails();

private:
    // Shared by all cases and removed with the test object; most cases write under their own file
    // name so they do not read each other's output.
    QTemporaryDir fDir;
};

void TestCueSheetExport::csvBytes()
{
    const QString path = fDir.filePath(QStringLiteral("sheet.csv"));
    QString reason;
    QVERIFY2(SaveCueSheetAsCsv(sampleSheet(), path, &reason), qPrintable(reason));
    // The expected file has a UTF-8 byte order mark, CRLF line ends and semicolons between cells.
    // Cells holding a comma or a quote are wrapped in quotes with inner quotes doubled, even with
    // a semicolon separator. The first cue repeats its cue columns on one line per rights holder,
    // and a length of 30 s 12 frames prints as 0:00:31 because begun seconds count.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Musikfolge\r\n"
        "Produktion;Nordlicht – Folge 3\r\n"
        "EDL;R1.edl\r\n"
        "EDL;R2.edl\r\n"
        "\r\n"
        "Nr.;Werk;Clip;Rolle;Name;Gesellschaft;IPI;Anteil;ISWC;ISRC;Label/Library;Katalognr.;Nutzung;In;Out;"
        "Länge;EDL\r\n"
        "1;SUNRISE THEME;SUNRISE THEME.MP3;C;Jörg Ärmel;;;;;DEA122400001;Küstenklang;KKL 0312;"
        "BI;01:00:00:00;01:00:30:12;0:00:31;R1.edl\r\n"
        "1;SUNRISE THEME;SUNRISE THEME.MP3;A;Lena Öst;;;;;DEA122400001;Küstenklang;KKL 0312;"
        "BI;01:00:00:00;01:00:30:12;0:00:31;R1.edl\r\n"
        "1;SUNRISE THEME;SUNRISE THEME.MP3;E;Nordton Musikverlag;;;;;DEA122400001;Küstenklang;KKL 0312;"
        "BI;01:00:00:00;01:00:30:12;0:00:31;R1.edl\r\n"
        "2;\"LIED, \"\"ALT\"\"\";\"LIED, "
        "\"\"ALT\"\".WAV\";;;;;;;;;;;01:00:01:00;01:00:31:12;0:00:31;R1.edl\r\n"
        "3;CLAUDIA;CLAUDIA.WAV;;;;;;;;;;;01:00:02:00;01:00:32:12;0:00:31;R1.edl\r\n"
        "\r\n"
        "Summen je Werk\r\n"
        "Werk;Clip;ISWC;Cues;Gesamtlänge\r\n"
        "SUNRISE THEME;SUNRISE THEME.MP3;;1;0:01:30\r\n"
        "\"LIED, \"\"ALT\"\"\";\"LIED, \"\"ALT\"\".WAV\";;1;0:01:30\r\n"
        "CLAUDIA;CLAUDIA.WAV;;1;0:01:30\r\n"
        "Musik gesamt;;;;0:04:30\r\n";
    // The raw bytes are compared, so any change to encoding, line ends, quoting or column order
    // fails here.
    QCOMPARE(readAll(path), expected);
}

// Both separators are run because some guarded values contain a semicolon and others a comma, and
// each must stay one cell.
void TestCueSheetExport::csvCellsReadBackWithoutFormulas_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("semicolon") << ";";
    QTest::newRow("comma") << ",";
}

void TestCueSheetExport::csvCellsReadBackWithoutFormulas()
{
    QFETCH(QString, separator);
    CueSheet sheet = sampleSheet(1);
    CueSheetRow &row = sheet.rows[0];
    // Each value starts with a character that a spreadsheet may read as a formula start or a
    // control character: '=', '+', '-', '@', tab and carriage return. Each must come back with an
    // apostrophe in front.
    row.work->composer = QStringLiteral("=HYPERLINK(\"http://x\";\"a\")");
    row.work->lyricist = QStringLiteral("+49 30 1234");
    row.work->publisher = QStringLiteral("-Verlag; Süd");
    row.work->label = QStringLiteral("@SUM(A1)");
    row.work->catalogueNo = QStringLiteral("\tKKL, 1");
    row.work->isrc = QStringLiteral("\rDE");
    // Holder lines come from parties, so the guarded names are copied there; each holder gets its
    // own line with the work columns repeated.
    row.work->parties = {{PartyRole::Composer, row.work->composer, {}, {}, {}},
                         {PartyRole::Author, row.work->lyricist, {}, {}, {}},
                         {PartyRole::Publisher, row.work->publisher, {}, {}, {}}};
    const QString path = fDir.filePath(QStringLiteral("guarded.csv"));
    QString reason;
    // separator[0] passes the data row's single character to the exporter as a QChar.
    QVERIFY2(SaveCueSheetAsCsvSeparated(sheet, path, separator[0], &reason), qPrintable(reason));
    // Python's csv module reads the file as a spreadsheet program would: the row is split at the
    // separator only, and every cell that could start a formula begins with an apostrophe.
    const QByteArray json =
        run(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv, json, sys\n"
                            "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''),"
                            " delimiter=sys.argv[2]))\n"
                            "print(json.dumps(rows[6:9]))"),
             path, separator});
    // The rights holders (composer, author, publisher) each have a line; every cell stays in its column.
    const QJsonArray lines = QJsonDocument::fromJson(json).array();
    // Rows 0 to 5 of the file are the title, the production, two EDL lines, the blank line and the
    // caption row, as in csvBytes. The slice rows[6:9] is therefore exactly the three holder
    // lines; a quoting error that split or merged lines changes this count.
    QCOMPARE(lines.size(), 3);
    const QStringList captions = CueSheetHolderCaptions();
    // Cells are looked up by caption rather than by a fixed index, so the checks follow the order
    // CueSheetHolderCaptions gives.
    const auto at = [&](int line, const char *caption) {
        return lines[line].toArray()[captions.indexOf(QLatin1String(caption))].toString();
    };
    // Every line must have exactly one cell per caption; a separator inside a value that escaped
    // quoting would add a cell.
    for (const QJsonValue &line : lines)
        QCOMPARE(line.toArray().size(), captions.size());
    QCOMPARE(at(0, "Name"), u'\'' + row.work->composer);
    QCOMPARE(at(1, "Name"), u'\'' + row.work->lyricist);
    QCOMPARE(at(2, "Name"), u'\'' + row.work->publisher);
    // Label, catalogue number and ISRC are checked on the publisher line; the tab and
    // carriage-return values must also get the apostrophe.
    QCOMPARE(at(2, "Label/Library"), u'\'' + row.work->label);
    QCOMPARE(at(2, "Katalognr."), u'\'' + row.work->catalogueNo);
    QCOMPARE(at(2, "ISRC"), u'\'' + row.work->isrc);
    // The clip name starts with a letter and must come back unchanged: only cells that could start
    // a formula are prefixed.
    QCOMPARE(at(0, "Clip"), QStringLiteral("SUNRISE THEME.MP3"));
}

void TestCueSheetExport::csvWrittenInPiecesIsTheWholeText()
{
    // Enough rows for several pieces, with two-, three- and four-byte characters and cells to quote or
    // guard on every row, so some piece boundary falls near each of them.
    QList<QStringList> rows;
    // A blank row follows i = 0, 997, …, 7976, nine in all, so empty rows also meet piece
    // boundaries.
    for (int i = 0; i < 8000; ++i) {
        rows.append({QString::number(i), QStringLiteral("Ärger; \"Lied\" \U0001D11E №%1").arg(i),
                     QStringLiteral("=1+%1").arg(i)});
        if (i % 997 == 0)
            rows.append(QStringList());
    }
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // The rows and separator match the SpreadsheetCsvBytes call below, so both must yield the same
    // bytes. finish is called after the last row and before the buffer is read.
    SpreadsheetCsvWriter writer(buffer, u';');
    QString reason;
    for (const QStringList &row : std::as_const(rows))
        QVERIFY2(writer.writeRow(row, &reason), qPrintable(reason));
    QVERIFY2(writer.finish(&reason), qPrintable(reason));
    // This requires more than 4 × 64 × 1024 = 262144 bytes, so the streamed text spans several 64
    // KiB stretches before the whole-text comparison.
    QVERIFY(buffer.data().size() > 4 * 64 * 1024);
    QCOMPARE(buffer.data(), SpreadsheetCsvBytes(rows, u';'));

    // A device that takes nothing: the failure is told, and again on every later call.
    QBuffer closed;
    SpreadsheetCsvWriter failing(closed, u';');
    QVERIFY(!failing.finish(&reason));
    QVERIFY(!reason.isEmpty());
    // Clearing reason shows that the later writeRow fills it again instead of leaving the earlier
    // message.
    reason.clear();
    QVERIFY(!failing.writeRow({QStringLiteral("a")}, &reason));
    QVERIFY(!reason.isEmpty());
}

// Each row puts one string into every text field. Escaping of quotes, backslashes, control
// characters, non-ASCII text and unpaired UTF-16 surrogates is then compared between the
// hand-written appenders and QJsonDocument.
void TestCueSheetExport::jsonTextIsTheDocumentsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<RightsHolder>>("parties");
    const QList<RightsHolder> none;
    QTest::newRow("plain") << QStringLiteral("SUNRISE THEME.MP3") << none;
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("quotes, backslash, slash") << QStringLiteral("a \"b\" c\\d/e") << none;
    QTest::newRow("control characters")
        << QStringLiteral("\b\f\n\r\t") + QChar(0x01) + QChar(0x1f) + QChar(0x7f) + QChar(0x80) << none;
    QTest::newRow("umlauts, CJK, emoji") << QStringLiteral("Jörg Ärmel – 夜 \U0001F3B5 \u00A0") << none;
    // Unpaired high and low surrogates: whatever QJsonDocument writes for them, the appenders must
    // write the same bytes.
    QTest::newRow("lone surrogates") << QStringLiteral("a") + QChar(0xD834) + QStringLiteral("b") +
                                            QChar(0xDD1E) + QChar(0xDBFF)
                                     << none;
    // Shares of 100/3, 12.5 and 50 and a missing share check that doubles and absent values are
    // written as QJsonDocument writes them.
    QTest::newRow("parties with shares")
        << QStringLiteral("LIED")
        << QList<RightsHolder>{{PartyRole::Composer, QStringLiteral("Jörg \"J\""), QStringLiteral("GEMA"),
                                QStringLiteral("00012345678"), 100.0 / 3},
                               {PartyRole::Publisher, QStringLiteral("Verlag"), {}, {}, std::nullopt},
                               {PartyRole::Author, QStringLiteral("A"), {}, {}, 12.5},
                               {PartyRole::Arranger, QStringLiteral("B"), {}, {}, 50.0}};
}

void TestCueSheetExport::jsonTextIsTheDocumentsText()
{
    QFETCH(QString, text);
    QFETCH(QList<RightsHolder>, parties);
    CueSheetRow row;
    row.number = 7;
    // The same text fills every field the cue has; the record range of 750 frames is a fixed value
    // both sides serialise.
    row.cue = {text, {90000, 90750}, TimelineRate{}, true, text, text, text};
    row.work = WorkInfo{text, text, text,    text, text, text, text, MusicUsage::BackgroundInstrumental,
                        text, text, parties, text, text};
    row.usage = MusicUsage::BackgroundInstrumental;
    const CueSheetWork work{text, 3, 4711, true, row.work};
    CueSheet sheet;
    sheet.rows = {row};
    sheet.works = {work};
    // QJsonObject keeps its keys sorted, so the appenders must write keys in that order to match
    // the compact reference byte for byte.
    const QJsonObject document = CueSheetToJson(sheet);
    const auto compact = [](const QJsonValue &value) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    };
    QByteArray rowText;
    AppendCueSheetRowJson(rowText, row);
    QCOMPARE(rowText, compact(document.value(QStringLiteral("cues")).toArray().at(0)));
    QByteArray workText;
    AppendCueSheetWorkJson(workText, work);
    QCOMPARE(workText, compact(document.value(QStringLiteral("works")).toArray().at(0)));

    // notMusic is set only after the first document, and the sheet is converted again so the
    // not_music array exists for comparison.
    sheet.notMusic = {{text, text, text, text, text, text, 4711, LeftOutReason::Declared}};
    QByteArray leftText;
    AppendNotMusicJson(leftText, sheet.notMusic[0]);
    QCOMPARE(leftText, compact(CueSheetToJson(sheet).value(QStringLiteral("not_music")).toArray().at(0)));
    QByteArray whole;
    // WriteCueSheetJson may deliver the document in several pieces through the callback; joined,
    // they must equal the compact document plus a final newline.
    WriteCueSheetJson(sheet, [&](QByteArrayView bytes) { whole += bytes; });
    QCOMPARE(whole, QJsonDocument(CueSheetToJson(sheet)).toJson(QJsonDocument::Compact) + '\n');
}

void TestCueSheetExport::workbookReadBack()
{
    CueSheet sheet = sampleSheet();
    sheet.header.episodeTitle = QStringLiteral("Der Hafen");
    // The third cue gets two parties with shares 62.5 and 37.5, so it spreads over two rows. The
    // second cue has no holders and keeps one row.
    sheet.rows[2].work->parties = {{PartyRole::ComposerAuthor, QStringLiteral("Clara Weiß"),
                                    QStringLiteral("GEMA"), QStringLiteral("00012345678"), 62.5},
                                   {PartyRole::Publisher, QStringLiteral("Verlag Süd"),
                                    QStringLiteral("GEMA"), QStringLiteral("123456789"), 37.5}};
    const QString path = fDir.filePath(QStringLiteral("sheet.xlsx"));
    QString reason;
    QVERIFY2(SaveCueSheetAsXlsx(sheet, path, &reason), qPrintable(reason));
    // read_workbook.py prints a JSON object that maps each sheet name to rows of cells, each cell
    // an object with value and format.
    const QJsonObject book =
        QJsonDocument::fromJson(
            run(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(TARVELLO_SOURCE_DIR "/tests/cuesheet/read_workbook.py"), path}))
            .object();
    QCOMPARE(book.keys(), (QStringList{"Musikfolge", "Werke"}));
    const QJsonArray rows = book[u"Musikfolge"].toArray();
    const auto cell = [](const QJsonValue &row, int column) { return row.toArray().at(column).toObject(); };
    const auto text = [&](const QJsonValue &row, int column) {
        return cell(row, column)[u"value"].toVariant().toString();
    };

    // The header on top, then the caption row.
    QCOMPARE(text(rows[0], 0), QStringLiteral("Musikfolge"));
    QStringList header;
    qsizetype captionRow = 1;
    // This collects 'caption=value' for every header row up to the caption row whose first cell is
    // 'Nr.'; the blank line before it yields '='.
    for (; captionRow < rows.size() && text(rows[captionRow], 0) != u"Nr."; ++captionRow)
        header.append(text(rows[captionRow], 0) + u'=' + text(rows[captionRow], 1));
    QCOMPARE(header, (QStringList{"Produktion=Nordlicht – Folge 3", "Episodentitel=Der Hafen", "EDL=R1.edl",
                                  "EDL=R2.edl", "=" /* blank line */}));
    QStringList captions;
    for (const QJsonValue &c : rows[captionRow].toArray())
        captions.append(c.toObject()[u"value"].toString());
    const qsizetype role = captions.indexOf(QStringLiteral("Rolle"));
    const qsizetype name = captions.indexOf(QStringLiteral("Name"));
    const qsizetype share = captions.indexOf(QStringLiteral("Anteil"));
    const qsizetype length = captions.indexOf(QStringLiteral("Länge"));
    const qsizetype usage = captions.indexOf(QStringLiteral("Nutzung"));
    // Column 0 is 'Nr.', so every looked-up caption must lie after it; a missing caption gives -1
    // and fails here.
    QVERIFY(role > 0 && name > 0 && share > 0 && length > 0 && usage > 0);

    // One row per rights holder with the cue repeated; a cue without any has one row.
    QStringList table;
    for (qsizetype r = captionRow + 1; r < rows.size(); ++r) {
        // Lengths are spreadsheet time values, fractions of a day: 31 seconds is stored as
        // 31/86400. Multiplying by 86400 and rounding gives back 31.
        const QJsonObject lengthCell = cell(rows[r], int(length));
        QCOMPARE(lengthCell[u"format"].toString(), QStringLiteral("[h]:mm:ss"));
        table.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7s")
                         .arg(cell(rows[r], 0)[u"value"].toInt())
                         .arg(text(rows[r], 1), text(rows[r], int(role)), text(rows[r], int(name)),
                              text(rows[r], int(share)), text(rows[r], int(usage)))
                         .arg(qRound(lengthCell[u"value"].toDouble() * 86400)));
    }
    // Empty share, role or usage cells leave runs of spaces: the second cue has no holder data, so
    // five fields are blank.
    QCOMPARE(table, (QStringList{"1 SUNRISE THEME C Jörg Ärmel  BI 31s", "1 SUNRISE THEME A Lena Öst  BI 31s",
                                 "1 SUNRISE THEME E Nordton Musikverlag  BI 31s", "2 LIED, \"ALT\"     31s",
                                 "3 CLAUDIA CA Clara Weiß 62.5  31s", "3 CLAUDIA E Verlag Süd 37.5  31s"}));

    // The works with their totals as time values that add up to the length of all music.
    const QJsonArray works = book[u"Werke"].toArray();
    // Row 0 is the caption row, rows 1 to 3 are the three works and row 4 is the 'Musik gesamt'
    // total.
    QCOMPARE(works.size(), 5);
    double sum = 0;
    for (qsizetype r = 1; r < 4; ++r) {
        QCOMPARE(cell(works[r], 4)[u"format"].toString(), QStringLiteral("[h]:mm:ss"));
        sum += cell(works[r], 4)[u"value"].toDouble();
    }
    QCOMPARE(text(works[3], 1), QStringLiteral("CLAUDIA.WAV"));
    QCOMPARE(text(works[4], 0), QStringLiteral("Musik gesamt"));
    // Three works of 90 seconds: the work values summed and the total cell must both round to 270
    // seconds.
    QCOMPARE(qRound(sum * 86400), 270);
    QCOMPARE(qRound(cell(works[4], 4)[u"value"].toDouble() * 86400), 270);
}

void TestCueSheetExport::pdfText()
{
    const QString path = fDir.filePath(QStringLiteral("sheet.pdf"));
    QString reason;
    CueSheet sheet = sampleSheet();
    // The not-music entry must appear in its own section, with its reason printed as 'Name ohne
    // Audio-Endung'.
    sheet.notMusic = {{QStringLiteral("SFP CD697 08 S.SUB.01"), QStringLiteral("SFP CD697 08 S.SUB.01"),
                       QStringLiteral("R2.edl"), QStringLiteral("01:40:17:21"), QStringLiteral("01:40:56:25"),
                       QStringLiteral("00:40"), 40, LeftOutReason::NoAudioExtension}};
    QVERIFY2(SaveCueSheetAsPdf(sheet, path, &reason), qPrintable(reason));
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    // pdfinfo gives the size in points, width first, so 842 × 595 means A4 in landscape.
    QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info)); // landscape
    // The leading :: picks the free function rather than this slot, which has the same name.
    const QString text = ::pdfText(path, 1);
    for (const QString &part :
         {QStringLiteral("Produktion: Nordlicht – Folge 3"), QStringLiteral("R1.edl, R2.edl"),
          QStringLiteral("Jörg Ärmel"), QStringLiteral("Musikverlag"), QStringLiteral("LIED, \"ALT\".WAV"),
          QStringLiteral("Summen je Werk"), QStringLiteral("Gesamtlänge"),
          QStringLiteral("Nicht als Musik geführt"), QStringLiteral("SFP CD697 08 S.SUB.01"),
          QStringLiteral("01:40:56:25"), QStringLiteral("Name ohne Audio-Endung"),
          QStringLiteral("Seite 1 von 1")})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + text));
}

// Rows vary the time format (frames or whole minutes), long strings without spaces in different
// fields, and the number of added rights holders per cue.
void TestCueSheetExport::pdfKeepsEveryWordOnThePage_data()
{
    QTest::addColumn<bool>("frames");
    QTest::addColumn<QString>("longText");
    QTest::addColumn<int>("holders");
    QTest::newRow("minutes, short values") << false << QString() << 0;
    QTest::newRow("frames, short values") << true << QString() << 0;
    QTest::newRow("frames, long catalogue number")
        << true << QStringLiteral("KKL-2024-0312-ALTERNATE-MIX-WITHOUT-DRUMS-30SEC") << 0;
    QTest::newRow("minutes, long text everywhere")
        << false << QStringLiteral("Ausgesprochen-lange-Angabe-ohne-Leerzeichen-und-mehr") << 0;
    QTest::newRow("frames, many rights holders") << true << QString() << 7;
    QTest::newRow("minutes, many rights holders with long names")
        << false << QStringLiteral("Verlagsgesellschaft-f\u00FCr-Film-und-Fernsehmusik-Norddeutschland") << 7;
}

void TestCueSheetExport::pdfKeepsEveryWordOnThePage()
{
    QFETCH(bool, frames);
    QFETCH(QString, longText);
    QFETCH(int, holders);
    // Six cues, so each title appears twice.
    CueSheet sheet = sampleSheet(6);
    QStringList ipis;
    for (CueSheetRow &row : sheet.rows) {
        for (int h = 0; h < holders; ++h) {
            // IPI is row.number * 100 + h, zero-padded to 11 digits: row 3, holder 4 gives
            // 00000000304. These stay unique while holders stay below 100.
            const QString ipi = QStringLiteral("%1").arg(row.number * 100 + h, 11, 10, QChar(u'0'));
            ipis.append(ipi);
            // Holders alternate between ComposerAuthor and Publisher. With a long text, the first
            // holder's name and the second holder's society carry it, and every share is 100 /
            // holders.
            row.work->parties.append(
                {h % 2 ? PartyRole::Publisher : PartyRole::ComposerAuthor,
                 h == 0 && !longText.isEmpty() ? longText : QStringLiteral("Rechteinhaber %1").arg(h),
                 h == 1 && !longText.isEmpty() ? longText : QStringLiteral("GEMA"), ipi, 100.0 / holders});
        }
        if (frames) {
            // At 25 fps, (36000 + 62) * 25 + 13 = 901563 frames, which is 62 seconds and 13 frames
            // after 10:00:00:00. The length must print as 00:01:02:13.
            row.cue.record = {10 * 3600 * 25, (10 * 3600 + 62) * 25 + 13}; // 10:00:00:00 to 10:01:02:13
            row.cue.withoutFrames = false;
        }
        // Catalogue number and ISRC get the long text only when no holders were added; the 'long
        // text everywhere' row also fills every name field and the clip name.
        if (!longText.isEmpty() && holders == 0) {
            row.work->catalogueNo = longText;
            row.work->isrc = longText;
            if (QTest::currentDataTag() == QByteArray("minutes, long text everywhere")) {
                row.work->composer = row.work->lyricist = row.work->publisher = row.work->label = longText;
                row.cue.workName = longText + QStringLiteral(".WAV");
            }
        }
    }
    // The file name comes from the data tag: 'frames, long catalogue number' becomes
    // bbox-frames-long-catalogue-number.pdf, so each row keeps its own PDF.
    const QString path = fDir.filePath(
        QStringLiteral("bbox-%1.pdf")
            .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',')));
    QString reason;
    QVERIFY2(SaveCueSheetAsPdf(sheet, path, &reason), qPrintable(reason));

    // pdftotext -bbox writes XHTML with a page tag holding its size and a word tag with a bounding
    // box for every word; the two expressions read those.
    const QString html = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    static const QRegularExpression wordTag(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    // Only the first page tag's size is read; each word's box is checked against it with half a
    // point of slack.
    const QRegularExpressionMatch page = pageTag.match(html);
    QVERIFY(page.hasMatch());
    const double width = page.captured(1).toDouble();
    const double height = page.captured(2).toDouble();
    QStringList words;
    for (const QRegularExpressionMatch &word : wordTag.globalMatch(html)) {
        const QString text = word.captured(5);
        words.append(text);
        QVERIFY2(word.captured(1).toDouble() >= 0 && word.captured(3).toDouble() <= width + 0.5 &&
                     word.captured(2).toDouble() >= 0 && word.captured(4).toDouble() <= height + 0.5,
                 qPrintable(QStringLiteral("\"%1\" lies past the page: %2").arg(text, word.captured(0))));
    }
    // The columns at the right edge are the ones that used to run off the page.
    for (const QString &caption : CueSheetColumnCaptions().mid(8))
        QVERIFY2(words.contains(caption),
                 qPrintable(caption + QStringLiteral(" not in: ") + words.join(u' ')));
    if (frames)
        QVERIFY(words.contains(QStringLiteral("00:01:02:13")));
    if (!longText.isEmpty())
        QVERIFY2(words.join(QString()).contains(longText.left(8)), qPrintable(words.join(u' ')));
    // Every rights holder has its own line: all IPI numbers are printed.
    for (const QString &ipi : std::as_const(ipis))
        QVERIFY2(words.contains(ipi), qPrintable(ipi + QStringLiteral(" not in: ") + words.join(u' ')));
}

void TestCueSheetExport::pdfPagesCarryNumbersAndCaptions()
{
    const QString path = fDir.filePath(QStringLiteral("long.pdf"));
    QString reason;
    // 100 cues cannot fit on one page; the count must reach at least two.
    QVERIFY2(SaveCueSheetAsPdf(sampleSheet(100), path, &reason), qPrintable(reason));
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY(pages.hasMatch());
    const int count = pages.captured(1).toInt();
    QVERIFY(count >= 2);
    // Pages before the one showing 'Summen je Werk' are table pages and must repeat the caption
    // row. totalsPage ≥ 2 means the table itself takes at least the whole first page.
    int totalsPage = 0;
    for (int page = 1; page <= count; ++page) {
        const QString text = ::pdfText(path, page);
        QVERIFY2(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(count)), qPrintable(text));
        if (totalsPage == 0 && text.contains(QStringLiteral("Summen je Werk")))
            totalsPage = page;
        if (totalsPage == 0)                                                           // a page of the table
            QVERIFY2(text.contains(QStringLiteral("Gesellschaft")), qPrintable(text)); // the caption row
    }
    QVERIFY(totalsPage >= 2);
}

void TestCueSheetExport::unwritablePathFails_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("comma text") << "csv";
    QTest::newRow("workbook") << "xlsx";
    QTest::newRow("pdf") << "pdf";
}

void TestCueSheetExport::unwritablePathFails()
{
    QFETCH(QString, format);
    // A regular file named 'plain' makes 'plain/sheet.<format>' a path under a file, which cannot
    // be created.
    const QString plain = fDir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = plain + QStringLiteral("/sheet.") + format;
    // All three exporters take the same arguments, so the ternary yields one function pointer.
    const auto save = format == u"csv"    ? SaveCueSheetAsCsv
                      : format == u"xlsx" ? SaveCueSheetAsXlsx
                                          : SaveCueSheetAsPdf;
    QString reason;
    QVERIFY(!save(sampleSheet(), path, &reason));
    QVERIFY(!reason.isEmpty());
    // The file in the way must still be empty after the failed save.
    QCOMPARE(readAll(plain), QByteArray());
}

QTEST_MAIN(TestCueSheetExport)
#include "tst_cuesheetexport.moc"
