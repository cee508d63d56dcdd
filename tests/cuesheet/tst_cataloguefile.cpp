/*
 * Tests loading works and their rights holders from library tables into a WorksCatalogue, and
 * writing them back out. Import runs both directly through ImportCatalogueFile and through the
 * CLI's catalogue command, which yields an exit status, standard output and standard error. Export
 * is exercised only through that command. The checks cover header and role spellings, separators
 * and XLSX, a lossless export-import round trip, merging of repeated rights holders, line-numbered
 * errors that leave the catalogue unchanged, and which existing file an export may replace.
 */
#include "base/errors.h"
#include "cli/clitestrun.h"
#include "common/testfiles.h"
#include "cuesheet/filingchecks.h"
#include "cuesheet/productiondocument.h"
#include "cuesheet/workscatalogue.h"
#include "cuesheet/workscataloguefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

// Ends in a slash so file names can be appended directly.
const QString kData = QStringLiteral(TARVELLO_TEST_DATA "/catalogue/");

/// Every work with its clips, as a comparable list.
QList<std::pair<WorkInfo, QStringList>> contentsOf(const WorksCatalogue &catalogue)
{
    QList<std::pair<WorkInfo, QStringList>> contents;
    for (const CatalogueEntry &entry : catalogue.entries())
        contents.append({entry.info, entry.clips});
    return contents;
}

// Puts the catalogue subcommand in front of the given arguments; the tests pass export or import,
// the table file, and --catalogue with the SQLite path.
clitest::CliRun catalogueCommand(const QStringList &args)
{
    return clitest::runCli(QStringList{QStringLiteral("catalogue")} + args);
}

} // namespace

class TestCatalogueFile : public QObject
{
    Q_OBJECT

private slots:
    void importsLibraryFiles_data();
    void importsLibraryFiles();
    void exportThenImportGivesSameCatalogue_data();
    void exportThenImportGivesSameCatalogue();
    void rightsHolderTakenOncePerWork();
    void badRowStopsImportWithItsLine_data();
    void badRowStopsImportWithItsLine();
    void commandRefusesToWriteOverTheCatalogue();
    void exportReplacesOnlyItsOwnTable_data();
    void exportReplacesOnlyItsOwnTable();

private:
    QTemporaryDir fDir;
};

void TestCatalogueFile::importsLibraryFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("German headers, semicolons, BOM")
        << kData + QStringLiteral("library-german-semicolon-bom.csv");
    QTest::newRow("English headers, XLSX") << kData + QStringLiteral("library-english.xlsx");
    // "tabs" is no path but a marker telling the test to write its own tab-separated table.
    QTest::newRow("tabs without BOM") << QStringLiteral("tabs");
}

void TestCatalogueFile::importsLibraryFiles()
{
    QFETCH(QString, file);
    if (file == u"tabs") {
        file = fDir.filePath(QStringLiteral("library.tsv"));
        // The table uses other header and role spellings than the export (Title, C, Verlag,
        // Composer/Author, SE), a share written "50 %", short rows that stop after the share, and
        // a name containing quotes.
        QVERIFY(writeAll(
            file,
            "Title\tClip Name\tRole\tName\tSociety\tIPI\tShare\tISWC\tISRC\tLabel\tCatalogue No\tUsage\n"
            "Hafenlichter\tHAFENLICHTER_V2.WAV\tC\tIna Hafen\tGEMA\t00123456789\t50\tT-034.524.680-1\t"
            "DE-A12-24-00017\tK\xC3\xBCstenklang\tKKL 0312\tHintergrund, instrumental\n"
            "Hafenlichter\tHAFENLICHTER (OPENING) 120BPM.WAV\tVerlag\tNordton Verlag\tGEMA\t"
            "00987654321\t50 %\n"
            "Nachtfahrt; Reprise\t\tComposer/Author\tLu \"Wen\" Li\tSUISA\t123456789\t66.67\t\t\t\t\tVV\n"
            "Nachtfahrt; Reprise\t\tSE\tVerlag S\xC3\xBC"
            "d\tAKM\t\t33.33\n"));
    }
    const QString path = fDir.filePath(QStringLiteral("import-%1.sqlite").arg(QTest::currentDataTag()));
    WorksCatalogue catalogue(path);
    // Typed before the import. The file has no Notes column, so the note must survive.
    catalogue.setTypedValue(QStringLiteral("HAFENLICHTER_V2.WAV"), WorkField::Notes, QStringLiteral("kept"));
    // ImportCatalogueFile returns the number of works: the four rows form two, grouped by title.
    QCOMPARE(ImportCatalogueFile(catalogue, file), 2);

    QCOMPARE(catalogue.works().size(), 2);
    // A lower-case clip name still finds the work. The two Hafenlichter rows name different clips
    // that end up on one work.
    const WorkInfo harbour = *catalogue.find(QStringLiteral("hafenlichter (opening) 120bpm.wav"));
    QCOMPARE(harbour.title, QStringLiteral("Hafenlichter"));
    QCOMPARE(harbour.parties,
             (QList<RightsHolder>{{PartyRole::Composer, QStringLiteral("Ina Hafen"), QStringLiteral("GEMA"),
                                   QStringLiteral("00123456789"), 50.0},
                                  {PartyRole::Publisher, QStringLiteral("Nordton Verlag"),
                                   QStringLiteral("GEMA"), QStringLiteral("00987654321"), 50.0}}));
    QCOMPARE(harbour.iswc, QStringLiteral("T-034.524.680-1"));
    QCOMPARE(harbour.isrc, QStringLiteral("DE-A12-24-00017"));
    QCOMPARE(harbour.label, QStringLiteral("Küstenklang"));
    QCOMPARE(harbour.catalogueNo, QStringLiteral("KKL 0312"));
    // The usage is given as words here ("Hintergrund, instrumental") and as the code VV for the
    // second work.
    QCOMPARE(harbour.defaultUsage, MusicUsage::BackgroundInstrumental);
    QCOMPARE(harbour.notes, QStringLiteral("kept")); // a column the file lacks changes nothing
    QCOMPARE(catalogue.entry(QStringLiteral("HAFENLICHTER_V2.WAV"))->clips.size(), 2);

    const WorkInfo night = *catalogue.find(QStringLiteral("Nachtfahrt; Reprise"));
    QCOMPARE(night.parties,
             (QList<RightsHolder>{{PartyRole::ComposerAuthor, QStringLiteral("Lu \"Wen\" Li"),
                                   QStringLiteral("SUISA"), QStringLiteral("123456789"), 66.67},
                                  {PartyRole::SubPublisher, QStringLiteral("Verlag Süd"),
                                   QStringLiteral("AKM"), QString(), 33.33}}));
    QCOMPARE(night.defaultUsage, MusicUsage::VisualVocal);
    // Values taken from the file are marked Imported, unlike typed ones.
    QCOMPARE(catalogue.entry(QStringLiteral("Nachtfahrt; Reprise"))->fields.value(WorkField::Composer).source,
             ValueSource::Imported);
}

void TestCatalogueFile::exportThenImportGivesSameCatalogue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("semicolon text") << "works.csv" << QStringList();
    // The .txt export gets an explicit comma separator. The other rows rely on the command's
    // default.
    QTest::newRow("comma text") << "works.txt" << QStringList{"--csv-separator", ","};
    QTest::newRow("XLSX") << "works.xlsx" << QStringList();
}

void TestCatalogueFile::exportThenImportGivesSameCatalogue()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    // The data tag, with spaces turned into dashes, keeps each row's catalogues and files apart in
    // the shared directory.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    const QString sourcePath = fDir.filePath(tag + QStringLiteral("-source.sqlite"));
    {
        WorksCatalogue source(sourcePath);
        // Values chosen to stress a table: a clip name with a comma and quotes, party names
        // beginning with '-' or '=' or holding a semicolon, a missing share, and below a two-line
        // note.
        source.setParties(QStringLiteral("LIED, \"ALT\".WAV"),
                          {{PartyRole::Composer, QStringLiteral("-Kollektiv; Nord"), QStringLiteral("GEMA"),
                            QStringLiteral("00123456789"), 12.5},
                           {PartyRole::Author, QStringLiteral("=Lena Öst"), QStringLiteral("Eigene"),
                            QString(), std::nullopt},
                           {PartyRole::Publisher, QStringLiteral("unverlegt"), QString(), QString(), 87.5}});
        source.setTypedValue(QStringLiteral("LIED, \"ALT\".WAV"), WorkField::Notes,
                             QStringLiteral("zwei\nZeilen"));
        source.setTypedValue(QStringLiteral("LIED, \"ALT\".WAV"), WorkField::DefaultUsage,
                             QStringLiteral("ET"));
        // Adds a second clip to the same work, so the export must carry one work under two clips.
        source.joinWork(QStringLiteral("LIED ALT (KURZ).WAV"), QStringLiteral("LIED, \"ALT\".WAV"));
        // A tagged value with its source file, beside the typed ones.
        source.applyTags(
            QStringLiteral("B.WAV"),
            {{WorkField::Publisher, QStringLiteral("Verlag Süd")}, {WorkField::Title, QStringLiteral("Bee")}},
            QStringLiteral("b.wav"));
        source.setTypedValue(QStringLiteral("C.WAV"), WorkField::Iswc, QStringLiteral("T-034.524.680-1"));
        // Codes a spreadsheet would read as numbers, one typed with its own text mark.
        source.setTypedValue(QStringLiteral("C.WAV"), WorkField::CatalogueNo, QStringLiteral("0312"));
        source.setTypedValue(QStringLiteral("C.WAV"), WorkField::Isrc, QStringLiteral("'0042"));
    }
    const QString file = fDir.filePath(tag + u'-' + name);
    clitest::CliRun run = catalogueCommand(
        QStringList{QStringLiteral("export"), file, QStringLiteral("--catalogue"), sourcePath} + options);
    QVERIFY2(run.status == 0, run.err.constData());
    // A text export starts with the UTF-8 byte-order mark, the first header and the separator.
    // options.value(1) is "," for the comma row and falls back to ";" when no options are given.
    if (!name.endsWith(u".xlsx"))
        QVERIFY(readAll(file).startsWith("\xEF\xBB\xBFWork Title" +
                                         options.value(1, QStringLiteral(";")).toUtf8()));

    const QString targetPath = fDir.filePath(tag + QStringLiteral("-target.sqlite"));
    run = catalogueCommand({QStringLiteral("import"), file, QStringLiteral("--catalogue"), targetPath});
    QVERIFY2(run.status == 0, run.err.constData());
    // Three works: the LIED work with both its clips, B.WAV and C.WAV.
    QVERIFY(run.out.contains("3 Werke"));
    const WorksCatalogue source(sourcePath);
    const WorksCatalogue target(targetPath);
    // Every work and clip list must come back unchanged and in the same order.
    QCOMPARE(contentsOf(target), contentsOf(source));
}

void TestCatalogueFile::rightsHolderTakenOncePerWork()
{
    // A library lists the work's rights holders again for each of its three mixes, once with other case,
    // blanks and no share.
    const QString file = fDir.filePath(QStringLiteral("mixes.csv"));
    // V2 repeats the composer in upper case with a trailing blank and a lower-case society, and
    // leaves the publisher's share empty. V3 adds the same person with the role AR.
    QVERIFY(writeAll(file, "Work Title;Clip Name;Role;Name;Society;IPI;Share\r\n"
                           "Hafenlichter;HAFEN V1.WAV;C;Ina Hafen;GEMA;00123456789;50\r\n"
                           "Hafenlichter;HAFEN V1.WAV;E;Nordton Verlag;GEMA;00987654321;50\r\n"
                           "Hafenlichter;HAFEN V2.WAV;C;INA HAFEN ;gema;00123456789;50\r\n"
                           "Hafenlichter;HAFEN V2.WAV;E;Nordton Verlag;GEMA;00987654321;\r\n"
                           "Hafenlichter;HAFEN V3.WAV;C;Ina Hafen;GEMA;00123456789;50\r\n"
                           "Hafenlichter;HAFEN V3.WAV;AR;Ina Hafen;GEMA;00123456789;\r\n"));
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("mixes.sqlite")));
    // One work, since all six rows share the title.
    QCOMPARE(ImportCatalogueFile(catalogue, file), 1);
    const WorkInfo work = *catalogue.find(QStringLiteral("HAFEN V3.WAV"));
    // Once per role: the arranger is a part of its own.
    QCOMPARE(work.parties,
             (QList<RightsHolder>{{PartyRole::Composer, QStringLiteral("Ina Hafen"), QStringLiteral("GEMA"),
                                   QStringLiteral("00123456789"), 50.0},
                                  {PartyRole::Publisher, QStringLiteral("Nordton Verlag"),
                                   QStringLiteral("GEMA"), QStringLiteral("00987654321"), 50.0},
                                  {PartyRole::Arranger, QStringLiteral("Ina Hafen"), QStringLiteral("GEMA"),
                                   QStringLiteral("00123456789"), std::nullopt}}));
    // All three mixes became clips of that one work.
    QCOMPARE(catalogue.entry(QStringLiteral("HAFEN V1.WAV"))->clips.size(), 3);
    // The kept shares are 50, 50 and none, summing to 100, so no shares warning may appear.
    for (const FilingWarning &warning : WorkFilingWarnings(work))
        QVERIFY2(warning.kind != FilingWarning::Kind::SharesNot100, qPrintable(FilingWarningText(warning)));
}

void TestCatalogueFile::badRowStopsImportWithItsLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray header = "Work Title;Clip Name;Role;Name;Share;Usage\r\n";
    const QByteArray good = "Hafen;H.WAV;C;Ina;100;BI\r\n";
    QTest::newRow("unknown role") << header + good + "Nacht;;Drummer;Lu;;\r\n"
                                  << "Zeile 3: unbekannte Rolle \"Drummer\"";
    QTest::newRow("share no number") << header + good + good + "Nacht;;C;Lu;viel;\r\n"
                                     << "Zeile 4: Anteil \"viel\"";
    QTest::newRow("share above 100") << header + "Nacht;;C;Lu;150;\r\n"
                                     << "Zeile 2: Anteil \"150\"";
    QTest::newRow("name without role") << header + "Nacht;;;Lu;;\r\n"
                                       << "Zeile 2: Rolle fehlt für \"Lu\"";
    QTest::newRow("role without name") << header + "Nacht;;C;;;\r\n"
                                       << "Zeile 2: Rechteinhaber ohne Name";
    // "ina " matches "Ina" once blanks and case are ignored, so one holder carries two shares in
    // the same work.
    QTest::newRow("one holder with two shares")
        << header + good + "Hafen;H2.WAV;C;ina ;50;\r\n"
        << "Zeile 3: \"ina\" (C) steht mit zwei Anteilen in diesem Werk: 100 % und 50 %";
    QTest::newRow("unknown usage") << header + good + "Nacht;;C;Lu;;loud\r\n"
                                   << "Zeile 3: unbekannte Nutzung \"loud\"";
    QTest::newRow("neither title nor clip") << header + ";;C;Lu;;\r\n"
                                            << "Zeile 2: weder Werktitel noch Clip Name";
    QTest::newRow("line after a quoted line break")
        << header + "\"Hafen\r\nam Meer\";;C;Ina;;\r\nNacht;;X;Lu;;\r\n"
        << "Zeile 4: unbekannte Rolle \"X\"";
    // The open quote runs to the end of the input, so the error names the line where it starts.
    QTest::newRow("quote never ends")
        << header + good + "\"Nacht;;C;Lu;;\r\n"
        << "CSV-Text (Trennzeichen Semikolon), Zeile 3: Anführungszeichen ohne Ende";
    // A table with neither a title nor a clip column is refused as a whole.
    QTest::newRow("no title or clip column") << QByteArray("Name;Role\r\nLu;C\r\n") << "weder eine Spalte";
    QTest::newRow("not UTF-8") << header + "N\xE4"
                                           "cht;;C;Lu;;\r\n"
                               << "kein UTF-8";
    // Begins like a ZIP archive, so it is treated as a workbook and refused as one.
    QTest::newRow("zip that is no workbook")
        << QByteArray("PK\x03\x04garbage", 11) << "keine XLSX-Arbeitsmappe";
}

void TestCatalogueFile::badRowStopsImportWithItsLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString file = fDir.filePath(QStringLiteral("bad.csv"));
    QVERIFY(writeAll(file, bytes));
    const QString path = fDir.filePath(QStringLiteral("bad-%1.sqlite").arg(QTest::currentDataTag()));
    {
        // The catalogue holds a typed value before the import, so the byte comparison shows that a
        // failed import writes nothing.
        WorksCatalogue made(path);
        made.setTypedValue(QStringLiteral("H.WAV"), WorkField::Composer, QStringLiteral("Own"));
    }
    const QByteArray before = readAll(path);
    const clitest::CliRun run =
        catalogueCommand({QStringLiteral("import"), file, QStringLiteral("--catalogue"), path});
    // A bad input table gives status 1, while a refused export target gives 2 in the tests below.
    QCOMPARE(run.status, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    QCOMPARE(readAll(path), before);
}

void TestCatalogueFile::commandRefusesToWriteOverTheCatalogue()
{
    const QString path = fDir.filePath(QStringLiteral("own.sqlite"));
    {
        WorksCatalogue made(path);
        made.setTypedValue(QStringLiteral("A.WAV"), WorkField::Notes, QStringLiteral("n"));
    }
    const QString link = fDir.filePath(QStringLiteral("link-to-own.csv"));
    // A symbolic link named like a CSV file but pointing at the catalogue itself.
    QVERIFY(QFile::link(path, link));
    const QByteArray before = readAll(path);
    const clitest::CliRun run =
        catalogueCommand({QStringLiteral("export"), link, QStringLiteral("--catalogue"), path});
    // Refused with status 2 and the catalogue's bytes untouched, so the check follows the link
    // instead of trusting the name.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("ist der Werkekatalog selbst"), run.err.constData());
    QCOMPARE(readAll(path), before);
}

void TestCatalogueFile::exportReplacesOnlyItsOwnTable_data()
{
    // Each row gives the target name, what lies there before the export (a file to copy or a
    // marker word), and the expected exit status.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("earlier"); // how the file there was made
    QTest::addColumn<int>("status");
    QTest::newRow("an EDL") << "film.csv" << TARVELLO_TEST_DATA "/eleven-line-example.edl" << 2;
    QTest::newRow("a timeline") << "cut.xlsx" << TARVELLO_TEST_DATA "/timelines/nested-stack.otio" << 2;
    QTest::newRow("a production document") << "film.csv"
                                           << "production" << 2;
    QTest::newRow("an audio file") << "theme.csv"
                                   << "audio" << 2;
    QTest::newRow("another catalogue") << "works.csv"
                                       << "catalogue" << 2;
    QTest::newRow("a library's own table") << "works.xlsx" << kData + "library-english.xlsx" << 2;
    QTest::newRow("its own text") << "works.csv"
                                  << "export" << 0;
    QTest::newRow("its own workbook") << "works.xlsx"
                                      << "export" << 0;
    QTest::newRow("an empty file") << "works.csv"
                                   << "empty" << 0;
}

// An existing file is replaced only when it is an earlier export of the catalogue; anything else there is
// left as it was (status 2).
void TestCatalogueFile::exportReplacesOnlyItsOwnTable()
{
    QFETCH(QString, name);
    QFETCH(QString, earlier);
    QFETCH(int, status);
    // A fresh directory per row, so no earlier row's target or catalogue is present.
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("works.sqlite"));
    {
        WorksCatalogue made(catalogue);
        made.setTypedValue(QStringLiteral("A.WAV"), WorkField::Notes, QStringLiteral("n"));
    }
    const QString target = dir.filePath(name);
    const QStringList exportArgs{QStringLiteral("export"), target, QStringLiteral("--catalogue"), catalogue};
    if (earlier == u"production") {
        ProductionDocument document;
        document.fps = QStringLiteral("25");
        SaveProductionDocument(document, target);
    } else if (earlier == u"audio") {
        // A RIFF WAVE header followed by zeros, enough to look like audio.
        QVERIFY(writeAll(target, QByteArray("RIFF\x24\0\0\0WAVEfmt ") + QByteArray(28, '\0')));
    } else if (earlier == u"catalogue") {
        WorksCatalogue other(target);
        other.setTypedValue(QStringLiteral("B.WAV"), WorkField::Notes, QStringLiteral("m"));
    } else if (earlier == u"export") {
        // A first export creates the file, so the export under test replaces its own earlier
        // output.
        QCOMPARE(catalogueCommand(exportArgs).status, 0);
    } else if (earlier == u"empty") {
        QVERIFY(writeAll(target, QByteArray()));
    } else {
        QVERIFY(QFile::copy(earlier, target));
    }
    const QByteArray before = readAll(target);
    const clitest::CliRun run = catalogueCommand(exportArgs);
    QCOMPARE(run.status, status);
    if (status == 2) {
        QVERIFY2(run.err.contains("keine Tabelle des Werkekatalogs"), run.err.constData());
        // A refused export leaves the foreign file exactly as it was.
        QCOMPARE(readAll(target), before);
    } else {
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        // The catalogue holds one work, A.WAV, so the replaced file must read back as exactly one.
        QVERIFY(ReadCatalogueFile(target).size() == 1);
    }
}

QTEST_GUILESS_MAIN(TestCatalogueFile)
#include "tst_cataloguefile.moc"
