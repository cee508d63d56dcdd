/*
 * Runs the catalogue subcommand. parse turns the arguments into an action (import or export), a
 * file, an optional catalogue path and a separator. CatalogueCommand then opens a WorksCatalogue
 * at that path, or at the default one, and acts on it. Import hands the file to
 * ImportCatalogueFile and prints how many works were taken over. Export builds a header row plus
 * the catalogue's rows and saves them as XLSX or as separated text. Argument mistakes leave as
 * UsageError, a refused overwrite returns 2, and a failed save returns 1.
 */
#include "cli/cataloguecommand.h"

#include "cli/output.h"
#include "cli/usageerror.h"
#include "cuesheet/workscatalogue.h"
#include "cuesheet/workscataloguefile.h"
#include "export/tablefile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace tarvello::cli {

const char kCatalogueUsage[] =
    "  tarvello-cli catalogue import FILE [--catalogue CAT]\n"
    "                                            reads a library's works and rights holders (comma,\n"
    "                                            semicolon or tab text in UTF-8, or XLSX; one row per\n"
    "                                            rights holder, columns by their header) into the works\n"
    "                                            catalogue: all rows or none\n"
    "  tarvello-cli catalogue export FILE [--catalogue CAT] [--csv-separator ;|,|tab]\n"
    "                                            writes the catalogue in the same columns: XLSX when FILE\n"
    "                                            ends in .xlsx, otherwise text (UTF-8 with BOM, separated\n"
    "                                            by semicolons unless --csv-separator says otherwise); an\n"
    "                                            existing FILE is replaced only when it is such a table\n"
    "                                            (anything else: exit status 2, the file unchanged)\n";

namespace {

// The separator starts as ';' so an export without --csv-separator writes semicolons. catalogue
// stays empty when not given, so the default catalogue path is used.
struct CatalogueArguments
{
    QString action;
    QString file;
    std::optional<QString> catalogue;
    QChar separator = u';';
};

CatalogueArguments parse(const QStringList &args)
{
    CatalogueArguments parsed;
    // Moves i onto the option's value, so the loop never reads that value as a positional
    // argument. A missing value or an empty one is a usage error.
    const auto value = [&](qsizetype &i, const QString &option) {
        if (i + 1 >= args.size() || args[i + 1].isEmpty())
            throw UsageError{option + QStringLiteral(" braucht einen Wert")};
        return args[++i];
    };
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--catalogue") {
            parsed.catalogue = value(i, a);
        } else if (a == u"--csv-separator") {
            // A text CsvSeparatorFromText does not accept gives no value, and the option is then
            // refused instead of falling back to ';'.
            const std::optional<QChar> separator = CsvSeparatorFromText(value(i, a));
            if (!separator)
                throw UsageError{QStringLiteral("--csv-separator nimmt ;, , oder tab")};
            parsed.separator = *separator;
        } else if (a.startsWith(u"--")) {
            throw UsageError{QStringLiteral("unerwartetes Argument: ") + a};
        } else {
            positional.append(a);
        }
    }
    // Exactly two positionals are needed, the action first: "export out.xlsx" passes, "out.xlsx
    // export" fails.
    if (positional.size() != 2 || (positional[0] != u"import" && positional[0] != u"export"))
        throw UsageError{QStringLiteral("catalogue braucht import DATEI oder export DATEI")};
    parsed.action = positional[0];
    parsed.file = positional[1];
    return parsed;
}

} // namespace

int CatalogueCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const CatalogueArguments a = parse(args);
    const QString cataloguePath = a.catalogue.value_or(WorksCatalogue::defaultPath());
    // Checked for both actions, before the catalogue is opened; IsOneOfInputs decides what counts
    // as the same file.
    if (IsOneOfInputs(a.file, {cataloguePath}))
        throw UsageError{QStringLiteral("die Datei ist der Werkekatalog selbst: ") + a.file};
    const QFileInfo target(a.file);
    // An existing target is replaced only when it is an empty regular file or IsCatalogueTable
    // accepts it. For example, an existing 0-byte out.csv passes. A non-empty unrelated sheet
    // returns 2, and the catalogue is never opened.
    if (a.action == u"export" && target.exists() && !(target.isFile() && target.size() == 0) &&
        !IsCatalogueTable(a.file)) {
        // Only an earlier export of the catalogue is replaced: anything else there is someone's work.
        write(err, QStringLiteral("tarvello-cli: \"%1\" ist keine Tabelle des Werkekatalogs und wird nicht "
                                  "\u00FCberschrieben\n")
                       .arg(QDir::toNativeSeparators(a.file)));
        return 2;
    }
    WorksCatalogue catalogue(cataloguePath);
    if (a.action == u"import") {
        const int works = ImportCatalogueFile(catalogue, a.file);
        write(out, QStringLiteral("%1 Werke aus \"%2\" in den Werkekatalog übernommen\n")
                       .arg(works)
                       .arg(QDir::toNativeSeparators(a.file)));
        return 0;
    }
    // The format follows only the suffix, compared without case, so OUT.XLSX is written as XLSX
    // too. The text rows are built with the chosen separator.
    const bool xlsx = QFileInfo(a.file).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0;
    QList<QStringList> rows{CatalogueFileHeader()};
    rows += xlsx ? CatalogueFileRows(catalogue) : CatalogueCsvRows(catalogue, a.separator);
    QString reason;
    const bool saved = xlsx ? SaveRowsAsXlsx(rows, QStringLiteral("Werke"), a.file, &reason)
                            : SaveRowsAsCsv(rows, a.file, a.separator, &reason);
    // The saver fills in reason on failure; a successful export prints nothing.
    if (!saved) {
        write(err, NotSavedText(a.file, reason));
        return 1;
    }
    return 0;
}

} // namespace tarvello::cli
