// The cue sheet's and the catalogue's comma text as a spreadsheet program opens it: LibreOffice Calc,
// headless with a private profile, reads each file in a country's way (German: ";" and a decimal comma;
// English: "," and a full stop; times and dates recognised, as Excel does) and saves it as a workbook,
// whose cells are read back. Lengths must come out as times that add up, shares as numbers, codes as
// text with their leading zeros, and the catalogue must read back what the spreadsheet saved.

#include "common/testfiles.h"
#include "cuesheet/csvrows.h"
#include "cuesheet/workscatalogue.h"
#include "cuesheet/workscataloguefile.h"
#include "export/cuesheetexport.h"
#include "export/tablefile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tarvello;

namespace {

/// The cells of a workbook's first sheet as tests/cuesheet/read_workbook.py gives them: {"value",
/// "format"} per cell, null for an empty one; times as days.
using Cells = QJsonArray;

/// Opens csv in LibreOffice Calc as a user in language (a Windows language id: 1031 German, 1033 English)
/// opens a text file with separator, saves it as a workbook and returns its cells; *failure says why
/// when it could not.
Cells openedInCalc(const QString &csv, QChar separator, int language, QString *failure)
{
    const QTemporaryDir work;
    // Field separator, text delimiter ("), UTF-8, from line 1, no column types, the language, quoted
    // fields not forced to text, special numbers (dates, times) recognised.
    const QString options = QStringLiteral("Text - txt - csv (StarCalc):%1,34,76,1,,%2,false,true")
                                .arg(separator.unicode())
                                .arg(language);
    QProcess calc;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), work.path());
    calc.setProcessEnvironment(environment);
    calc.setProcessChannelMode(QProcess::MergedChannels);
    // timeout ends LibreOffice's whole process group if it ever hangs; the profile is a fresh one, so no
    // running instance takes the job over.
    calc.start(QStringLiteral("timeout"),
               {QStringLiteral("-k"), QStringLiteral("10"), QStringLiteral("300"), QStringLiteral("soffice"),
                QStringLiteral("-env:UserInstallation=") +
                    QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                QStringLiteral("--headless"), QStringLiteral("--norestore"),
                QStringLiteral("--infilter=") + options, QStringLiteral("--convert-to"),
                QStringLiteral("xlsx"), QStringLiteral("--outdir"), work.path(), csv});
    if (!calc.waitForFinished(330 * 1000) || calc.exitStatus() != QProcess::NormalExit ||
        calc.exitCode() != 0) {
        calc.kill();
        *failure =
            QStringLiteral("soffice did not convert %1: %2").arg(csv, QString::fromUtf8(calc.readAll()));
        return {};
    }
    const QString book = work.filePath(QFileInfo(csv).completeBaseName() + QStringLiteral(".xlsx"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TARVELLO_SOURCE_DIR "/tests/cuesheet/read_workbook.py"), book});
    if (!python.waitForFinished(120 * 1000) || python.exitCode() != 0) {
        *failure =
            QStringLiteral("cannot read %1: %2").arg(book, QString::fromUtf8(python.readAllStandardError()));
        return {};
    }
    const QJsonObject sheets = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    if (sheets.isEmpty())
        *failure = QStringLiteral("no sheet in %1").arg(book);
    // Keep the workbook for the catalogue's re-import: copy it beside the CSV.
    QFile::remove(QFileInfo(csv).absoluteDir().filePath(QFileInfo(book).fileName()));
    QFile::copy(book, QFileInfo(csv).absoluteDir().filePath(QFileInfo(book).fileName()));
    return sheets.isEmpty() ? Cells() : sheets.begin()->toArray();
}

/// In the row whose first cell reads first (any row when first is empty) below the row of captions that
/// starts with captionsStart, the cell under caption.
QJsonValue cellUnder(const Cells &rows, const QString &captionsStart, const QString &first,
                     const QString &caption)
{
    qsizetype captions = -1;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        const QString start = row.at(0).toObject().value(QStringLiteral("value")).toVariant().toString();
        if (start == captionsStart)
            captions = r;
        if (captions < 0 || r == captions || (!first.isEmpty() && start != first))
            continue;
        const QJsonArray names = rows[captions].toArray();
        for (qsizetype c = 0; c < names.size(); ++c) {
            if (names[c].toObject().value(QStringLiteral("value")).toString() == caption)
                return row.at(c).toObject().value(QStringLiteral("value"));
        }
    }
    return QJsonValue::Undefined;
}

int secondsOf(const QJsonValue &days)
{
    return days.isDouble() ? qRound(days.toDouble() * 86400) : -1;
}

} // namespace

class TestSpreadsheetCsv : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void codeMarkReadsBack_data();
    void codeMarkReadsBack();
    void cueSheetInASpreadsheet_data();
    void cueSheetInASpreadsheet();
    void catalogueThroughAGermanSpreadsheet();

private:
    QTemporaryDir fDir;
    bool fCalc = false;
};

void TestSpreadsheetCsv::initTestCase()
{
    fCalc = !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

void TestSpreadsheetCsv::codeMarkReadsBack_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("written");
    QTest::newRow("IPI with leading zeros") << "00050013231"
                                            << "'00050013231";
    QTest::newRow("ISWC") << "T-345.246.800-1"
                          << "T-345.246.800-1";
    QTest::newRow("ISRC") << "DEA122400001"
                          << "DEA122400001";
    QTest::newRow("a decimal fraction") << ",5"
                                        << "',5";
    QTest::newRow("a formula") << "-1+2"
                               << "'-1+2";
    QTest::newRow("typed with the mark") << "'0312"
                                         << "''0312";
    QTest::newRow("a leading apostrophe before a letter") << "'KKL"
                                                          << "''KKL";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSpreadsheetCsv::codeMarkReadsBack()
{
    QFETCH(QString, code);
    QFETCH(QString, written);
    QCOMPARE(SpreadsheetTextCode(code), written);
    // As the catalogue's import reads a cell: the formula guard's mark first, then the code's.
    QCOMPARE(CodeFromSpreadsheetCell(UnguardedCell(SpreadsheetSafeCell(written))), code);
}

void TestSpreadsheetCsv::cueSheetInASpreadsheet_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("language");
    QTest::newRow("semicolon, German") << ";" << 1031;
    QTest::newRow("comma, English") << "," << 1033;
}

void TestSpreadsheetCsv::cueSheetInASpreadsheet()
{
    QFETCH(QString, separator);
    QFETCH(int, language);
    if (!fCalc)
        QSKIP("soffice (LibreOffice Calc, Debian's libreoffice-calc-nogui) is not installed");
    const QStringList clips{QStringLiteral("HAFEN.WAV"), QStringLiteral("NACHT.WAV")};
    // 01:00:00:00 to 01:00:15:00 and 01:01:00:00 to 01:37:11:00 at 25 fps.
    const QList<CueSheetInput> cues{
        {clips[0], {3600 * 25, 3615 * 25}, TimelineRate{}, true, QStringLiteral("R1.edl"), clips[0], {}},
        {clips[1], {3660 * 25, 5831 * 25}, TimelineRate{}, true, QStringLiteral("R1.edl"), clips[1], {}}};
    const QList<CueSheetWork> works{{clips[0], 1, 15, true, WorkInfo{}},
                                    {clips[1], 1, 2171, true, WorkInfo{}}};
    CueSheet sheet =
        BuildCueSheet(QStringLiteral("Hafen"), {QStringLiteral("R1.edl")}, cues, works,
                      [&](const QString &title) -> std::optional<WorkInfo> {
                          WorkInfo work;
                          work.workName = title;
                          work.iswc = QStringLiteral("T-345.246.800-1");
                          work.isrc = QStringLiteral("DEA122400001");
                          work.catalogueNo = QStringLiteral("0312");
                          work.parties = {{PartyRole::Composer, QStringLiteral("Ina Hafen"),
                                           QStringLiteral("GEMA"), QStringLiteral("00050013231"), 100.0 / 3},
                                          {PartyRole::Publisher, QStringLiteral("Nordton"),
                                           QStringLiteral("GEMA"), QStringLiteral("00987654321"), 66.67}};
                          return work;
                      });
    sheet.header.episodeNumber = QStringLiteral("007");
    const QString csv = fDir.filePath(QStringLiteral("sheet-%1.csv").arg(language));
    QString reason;
    QVERIFY2(SaveCueSheetAsCsvSeparated(sheet, csv, separator[0], &reason), qPrintable(reason));

    const Cells rows = openedInCalc(csv, separator[0], language, &reason);
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    const auto holder = [&](const QString &caption) {
        return cellUnder(rows, QStringLiteral("Nr."), QStringLiteral("1"), caption);
    };
    QCOMPARE(holder(QStringLiteral("IPI")), QJsonValue(QStringLiteral("'00050013231")));
    QCOMPARE(holder(QStringLiteral("ISWC")), QJsonValue(QStringLiteral("T-345.246.800-1")));
    QCOMPARE(holder(QStringLiteral("ISRC")), QJsonValue(QStringLiteral("DEA122400001")));
    QCOMPARE(holder(QStringLiteral("Katalognr.")), QJsonValue(QStringLiteral("'0312")));
    QVERIFY2(qAbs(holder(QStringLiteral("Anteil")).toDouble() - 100.0 / 3) < 1e-6,
             qPrintable(holder(QStringLiteral("Anteil")).toVariant().toString()));
    QCOMPARE(secondsOf(holder(QStringLiteral("L\u00E4nge"))), 15);
    QCOMPARE(
        secondsOf(cellUnder(rows, QStringLiteral("Nr."), QStringLiteral("2"), QStringLiteral("L\u00E4nge"))),
        2171);
    // The totals per work and of all music add up as times.
    const auto total = [&](const QString &first) {
        return secondsOf(cellUnder(rows, QStringLiteral("Werk"), first, QStringLiteral("Gesamtl\u00E4nge")));
    };
    QCOMPARE(total(QStringLiteral("HAFEN")), 15);
    QCOMPARE(total(QStringLiteral("NACHT")), 2171);
    QCOMPARE(total(QStringLiteral("Musik gesamt")), 2186);
    bool episode = false;
    for (const QJsonValue &row : rows) {
        const QJsonArray cells = row.toArray();
        if (cells.at(0).toObject().value(QStringLiteral("value")) ==
            QJsonValue(QStringLiteral("Episodennummer"))) {
            QCOMPARE(cells.at(1).toObject().value(QStringLiteral("value")),
                     QJsonValue(QStringLiteral("'007")));
            episode = true;
        }
    }
    QVERIFY(episode);
}

void TestSpreadsheetCsv::catalogueThroughAGermanSpreadsheet()
{
    if (!fCalc)
        QSKIP("soffice (LibreOffice Calc, Debian's libreoffice-calc-nogui) is not installed");
    const QString clip = QStringLiteral("HAFEN.WAV");
    const QList<RightsHolder> parties{{PartyRole::Composer, QStringLiteral("Ina Hafen"),
                                       QStringLiteral("GEMA"), QStringLiteral("00050013231"), 33.33},
                                      {PartyRole::Publisher, QStringLiteral("Nordton"),
                                       QStringLiteral("GEMA"), QStringLiteral("00987654321"), 66.67}};
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("works.sqlite")));
    catalogue.setParties(clip, parties);
    catalogue.setTypedValue(clip, WorkField::CatalogueNo, QStringLiteral("0312"));
    const QString csv = fDir.filePath(QStringLiteral("works.csv"));
    QString reason;
    QVERIFY2(SaveRowsAsCsv(QList<QStringList>{CatalogueFileHeader()} + CatalogueCsvRows(catalogue, u';'), csv,
                           u';', &reason),
             qPrintable(reason));

    const Cells rows = openedInCalc(csv, u';', 1031, &reason);
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    const QJsonValue ipi = cellUnder(rows, QStringLiteral("Work Title"), QString(), QStringLiteral("IPI"));
    QCOMPARE(ipi, QJsonValue(QStringLiteral("'00050013231")));
    const QJsonValue share =
        cellUnder(rows, QStringLiteral("Work Title"), QString(), QStringLiteral("Share"));
    QVERIFY2(share.isDouble() && qAbs(share.toDouble() - 33.33) < 1e-9,
             qPrintable(share.toVariant().toString()));

    // The workbook the spreadsheet saved goes back into the catalogue as it came out.
    const QList<ImportedWork> works = ReadCatalogueFile(fDir.filePath(QStringLiteral("works.xlsx")));
    QCOMPARE(works.size(), 1);
    QCOMPARE(works[0].parties, parties);
    QCOMPARE(works[0].values.value(WorkField::CatalogueNo), QStringLiteral("0312"));
}

QTEST_GUILESS_MAIN(TestSpreadsheetCsv)
#include "tst_spreadsheetcsv.moc"
