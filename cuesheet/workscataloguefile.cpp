/*
 * Reads and writes the works catalogue as a flat table with one row per rights holder. For export,
 * storedRows turns catalogue entries into cells in kExported order, and withCodes then marks the
 * code columns for either the workbook or comma text. CatalogueCsvRows also rewrites the share as
 * a spreadsheet decimal. For import, readRows yields the rows of a comma-text file or of a
 * workbook's first sheet, the header cells are mapped to Column values through kColumns, and
 * ReadCatalogueFile folds the rows into ImportedWork values keyed by title or clip, merging
 * repeated holders. IsCatalogueTable compares only the first row with the exported header.
 */
#include "cuesheet/workscataloguefile.h"

#include "base/errors.h"
#include "cuesheet/csvrows.h"
#include "cuesheet/workfields.h"
#include "cuesheet/xlsxreader.h"
#include "timeline/musictimeline.h"
#include "timeline/workkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>

namespace tarvello {

namespace {

// The logical columns a table may have. Title to Notes are both written and read; Composer,
// Lyricist and Publisher are only read, as whole texts of names per role.
enum class Column {
    Title,
    Clip,
    Role,
    Name,
    Society,
    Ipi,
    Share,
    Iswc,
    Isrc,
    Label,
    CatalogueNo,
    Usage,
    Notes,
    Composer,
    Lyricist,
    Publisher
};

// Pairs a column with every header text that names it on import.
struct ColumnNames
{
    Column column;
    std::initializer_list<const char16_t *> names; ///< the first is our own export's header
};

// Headers are compared without case and surrounding blanks. The last three read the one-text-per-role
// columns of earlier exports and of simple library lists.
const ColumnNames kColumns[] = {
    {Column::Title, {u"Work Title", u"Werktitel", u"Title", u"Titel", u"Track Title"}},
    {Column::Clip, {u"Clip Name", u"Clip", u"Clipname", u"File Name", u"Filename", u"Dateiname"}},
    {Column::Role, {u"Role", u"Rolle", u"Capacity"}},
    {Column::Name, {u"Name", u"Party", u"Rights Holder", u"Rechteinhaber"}},
    {Column::Society, {u"Society", u"Gesellschaft", u"PRO", u"Verwertungsgesellschaft"}},
    {Column::Ipi, {u"IPI", u"IPI Name Number", u"IPI-Nr.", u"IPI No"}},
    {Column::Share, {u"Share", u"Anteil", u"Share %", u"Anteil %", u"Split"}},
    {Column::Iswc, {u"ISWC"}},
    {Column::Isrc, {u"ISRC"}},
    {Column::Label, {u"Library", u"Label", u"Label/Library"}},
    {Column::CatalogueNo,
     {u"Catalogue No", u"Katalognr.", u"Katalognummer", u"Catalog No", u"Catalogue Number", u"Catalog Number",
      u"catalogue_no"}},
    {Column::Usage, {u"Usage", u"Nutzung"}},
    {Column::Notes, {u"Notes", u"Notizen", u"Bemerkungen"}},
    {Column::Composer, {u"composer", u"Komponist"}},
    {Column::Lyricist, {u"lyricist", u"Texter", u"Textdichter", u"Author", u"Lyricist"}},
    {Column::Publisher, {u"publisher", u"Verlag"}},
};

// Returns the column of the first kColumns entry with a matching name, ignoring case. Leading and
// trailing blanks of the header are ignored, so " werktitel " gives Title. An unknown header gives
// nullopt, and ReadCatalogueFile then ignores that column.
std::optional<Column> columnOfHeader(const QString &header)
{
    const QString wanted = header.trimmed();
    for (const ColumnNames &c : kColumns) {
        for (const char16_t *name : c.names) {
            if (wanted.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
                return c.column;
        }
    }
    return std::nullopt;
}

// Gives the first name of the column's list, which is the text the export writes. Every Column
// value has an entry in kColumns, so the empty fallback is not reached for the exported columns.
QString headerOf(Column column)
{
    for (const ColumnNames &c : kColumns) {
        if (c.column == column)
            return QString::fromUtf16(*c.names.begin());
    }
    return {};
}

// The exported columns in cell order. withCodes and CatalogueCsvRows find a cell's column by its
// index here, so storedRows must build its cells in exactly this order (13 cells).
const QList<Column> kExported{Column::Title,       Column::Clip,  Column::Role, Column::Name, Column::Society,
                              Column::Ipi,         Column::Share, Column::Iswc, Column::Isrc, Column::Label,
                              Column::CatalogueNo, Column::Usage, Column::Notes};

/// The columns of codes, which comma text marks as text for spreadsheet programs (SpreadsheetTextCode).
bool isCode(Column column)
{
    return column == Column::Ipi || column == Column::Iswc || column == Column::Isrc ||
           column == Column::CatalogueNo;
}

/// The rows of a file with the line each starts on; the header is the first.
QList<SheetRow> readRows(const QString &path)
{
    // Reads the whole file; an unopenable file throws an Error that names the path and Qt's
    // reason.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("\"%1\" kann nicht gelesen werden: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    // An .xlsx is a ZIP archive, so its leading signature sends the path to the workbook reader,
    // which opens the file again itself.
    const QByteArray head = file.peek(4);
    if (head.startsWith("PK\x03\x04")) {
        file.close();
        return ReadFirstXlsxSheet(path);
    }
    QByteArray bytes = file.readAll();
    // A UTF-8 byte order mark is dropped so it does not become part of the first header cell.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8 replaces invalid sequences, so encoding the text again differs from the bytes
    // exactly when the file is not valid UTF-8.
    if (text.toUtf8() != bytes)
        throw Error(QStringLiteral("\"%1\" ist kein UTF-8-Text").arg(QDir::toNativeSeparators(path)));
    // The separator is guessed once and used both for parsing and for counting lines, so the row
    // and line lists stay in step.
    const QChar separator = GuessCsvSeparator(text);
    QList<QStringList> rows;
    try {
        rows = ParseCsvRows(text, separator);
    } catch (const Error &e) {
        throw Error(QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), e.message()));
    }
    // Each row's starting line feeds error messages; value(i) gives 0 if fewer lines than rows are
    // reported.
    const QList<int> lines = CsvRowLines(text, separator);
    QList<SheetRow> sheet;
    for (qsizetype i = 0; i < rows.size(); ++i)
        sheet.append(SheetRow{lines.value(i), rows[i]});
    return sheet;
}

/// Whether two rights holders of a work are one: the same role, and the same name, society and IPI
/// without case and surrounding blanks (as work titles are compared).
bool sameHolder(const RightsHolder &a, const RightsHolder &b)
{
    // The share is left out on purpose: two rows differing only in share count as one holder, and
    // ReadCatalogueFile then decides whether the shares conflict.
    return a.role == b.role && WorkKey(a.name) == WorkKey(b.name) &&
           WorkKey(a.society) == WorkKey(b.society) && WorkKey(a.ipi) == WorkKey(b.ipi);
}

} // namespace

namespace {

/// The separators the catalogue's comma text may be written with.
constexpr char16_t kCsvSeparators[] = {u';', u',', u'\t'};

} // namespace

QStringList CatalogueFileHeader()
{
    QStringList header;
    for (Column column : kExported)
        header.append(headerOf(column));
    return header;
}

namespace {

/// The catalogue's rows with the values as stored.
QList<QStringList> storedRows(const WorksCatalogue &catalogue)
{
    // Each work's values are repeated on every one of its rows.
    QList<QStringList> rows;
    for (const CatalogueEntry &entry : catalogue.entries()) {
        const WorkInfo &work = entry.info;
        // Row count per work is the largest of 1, its clip count and its holder count. Example: 2
        // clips and 3 holders give 3 rows (clip 1 with holder 1, clip 2 with holder 2, an empty
        // clip with holder 3). A work with neither still gets one row.
        const qsizetype count = std::max<qsizetype>({1, entry.clips.size(), work.parties.size()});
        for (qsizetype i = 0; i < count; ++i) {
            // Past the last holder, value(i) gives a default holder. hasParty keeps the role cell
            // empty then, instead of printing the default role's code.
            const RightsHolder party = work.parties.value(i);
            const bool hasParty = i < work.parties.size();
            rows.append({work.title, entry.clips.value(i), hasParty ? PartyRoleCode(party.role) : QString(),
                         party.name, party.society, party.ipi, ShareText(party.share), work.iswc, work.isrc,
                         work.label, work.catalogueNo, MusicUsageKey(work.defaultUsage), work.notes});
        }
    }
    return rows;
}

/// rows with each code column's cells passed through mark.
QList<QStringList> withCodes(QList<QStringList> rows, QString (*mark)(const QString &))
{
    // Each row must be no wider than kExported, since the cell index is used to look up its
    // column.
    for (QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (isCode(kExported[c]))
                row[c] = mark(row[c]);
        }
    }
    return rows;
}

} // namespace

QList<QStringList> CatalogueFileRows(const WorksCatalogue &catalogue)
{
    return withCodes(storedRows(catalogue), WorkbookTextCode);
}

QList<QStringList> CatalogueCsvRows(const WorksCatalogue &catalogue, QChar separator)
{
    QList<QStringList> rows = withCodes(storedRows(catalogue), SpreadsheetTextCode);
    // The share's cell index, found in kExported, so the column order can change without touching
    // this code.
    const qsizetype share = kExported.indexOf(Column::Share);
    for (QStringList &row : rows)
        row[share] = SpreadsheetDecimal(row[share], separator);
    return rows;
}

QList<ImportedWork> ReadCatalogueFile(const QString &path)
{
    QList<SheetRow> rows = readRows(path);
    const QString file = QDir::toNativeSeparators(path);
    if (rows.isEmpty())
        throw Error(QStringLiteral("\"%1\" ist leer").arg(file));
    // The first row is the header; the rows that remain are data.
    const SheetRow header = rows.takeFirst();
    QMap<Column, qsizetype> at;
    // The leftmost header wins when two name the same column. For example, with both "Title" and
    // "Track Title", only the first one's cells are read.
    for (qsizetype i = 0; i < header.cells.size(); ++i) {
        const std::optional<Column> column = columnOfHeader(header.cells[i]);
        if (column && !at.contains(*column))
            at.insert(*column, i);
    }
    // Rows are grouped by title or clip, so a file needs at least one of these columns.
    if (!at.contains(Column::Title) && !at.contains(Column::Clip))
        throw Error(
            QStringLiteral("\"%1\" hat weder eine Spalte \"Work Title\" noch \"Clip Name\" (Kopfzeile: %2)")
                .arg(file, header.cells.join(QStringLiteral(", "))));

    QList<ImportedWork> works;
    QHash<QString, qsizetype> workOfKey;
    for (const SheetRow &row : std::as_const(rows)) {
        // A missing column or a short row gives an empty cell. Codes lose their spreadsheet text
        // mark, so "'00123" and "00123" read alike.
        const auto cell = [&](Column column) {
            if (!at.contains(column))
                return QString();
            const QString value = UnguardedCell(row.cells.value(at.value(column))).trimmed();
            return isCode(column) ? CodeFromSpreadsheetCell(value) : value;
        };
        // Throws at once, naming the file and the row's own line, so the first bad row ends the
        // whole read.
        const auto refuse = [&](const QString &reason) {
            throw Error(QStringLiteral("\"%1\", Zeile %2: %3").arg(file).arg(row.line).arg(reason));
        };
        const QString title = cell(Column::Title);
        const QString clip = cell(Column::Clip);
        if (title.isEmpty() && clip.isEmpty())
            refuse(QStringLiteral("weder Werktitel noch Clip Name"));
        // The 't' and 'c' prefixes keep title keys and clip keys apart, so a title that equals a
        // clip name does not merge with it. Example: "Sunrise" with a.wav and "sunrise" with b.wav
        // share the key t plus WorkKey("Sunrise"), giving one work with two clips.
        const QString key = title.isEmpty() ? u'c' + WorkKey(clip) : u't' + WorkKey(title);
        if (!workOfKey.contains(key)) {
            workOfKey.insert(key, works.size());
            // The work keeps the first row's spelling of the title. A work found by clip alone has
            // an empty title.
            works.append(ImportedWork{title, {}, {}, {}});
        }
        ImportedWork &work = works[workOfKey.value(key)];
        // Clips are kept once, in the order they first appear.
        if (!clip.isEmpty() && !work.clips.contains(clip))
            work.clips.append(clip);
        // Across a work's rows, the first non-empty value of a field wins and later ones are
        // ignored.
        const auto put = [&](WorkField field, Column column) {
            const QString value = cell(column);
            if (!value.isEmpty() && work.values.value(field).isEmpty())
                work.values.insert(field, value);
        };
        put(WorkField::Iswc, Column::Iswc);
        put(WorkField::Isrc, Column::Isrc);
        put(WorkField::Label, Column::Label);
        put(WorkField::CatalogueNo, Column::CatalogueNo);
        put(WorkField::Notes, Column::Notes);
        // Unlike put, a valid usage on a later row replaces an earlier one. The text is stored as
        // written, after checking only that it parses.
        const QString usage = cell(Column::Usage);
        if (!usage.isEmpty()) {
            if (!MusicUsageFromText(usage))
                refuse(QStringLiteral("unbekannte Nutzung \"%1\" (erwartet: BI, BV, VI, VV, MT, ET)")
                           .arg(usage));
            work.values.insert(WorkField::DefaultUsage, usage);
        }

        const QString name = cell(Column::Name);
        const QString role = cell(Column::Role);
        // A holder is only read with a name, and a named holder must have a known role.
        if (!name.isEmpty()) {
            const std::optional<PartyRole> parsed = PartyRoleFromText(role);
            if (!parsed)
                refuse(role.isEmpty()
                           ? QStringLiteral("Rolle fehlt für \"%1\"").arg(name)
                           : QStringLiteral("unbekannte Rolle \"%1\" (erwartet: C, A, CA, AR, E, SE)")
                                 .arg(role));
            // ShareFromText reports failure through ok, while an empty share gives no value.
            bool ok = true;
            const std::optional<double> share = ShareFromText(cell(Column::Share), &ok);
            if (!ok)
                refuse(QStringLiteral("Anteil \"%1\" ist keine Zahl zwischen 0 und 100")
                           .arg(cell(Column::Share)));
            // A library that lists a work's rights holders again for each of its files (mixes, stems) names
            // the same holder several times: the work takes them once. The same holder with another
            // share is a contradiction the file has to settle.
            const RightsHolder party{*parsed, name, cell(Column::Society), cell(Column::Ipi), share};
            const auto same =
                std::find_if(work.parties.begin(), work.parties.end(),
                             [&](const RightsHolder &known) { return sameHolder(known, party); });
            // Merging: a new holder is appended, and a known holder without a share takes this
            // row's share. Two different known shares are refused; an equal share or a missing one
            // leaves the holder unchanged.
            if (same == work.parties.end())
                work.parties.append(party);
            else if (!same->share)
                same->share = share;
            else if (share && *share != *same->share)
                refuse(QStringLiteral("\"%1\" (%2) steht mit zwei Anteilen in diesem Werk: %3 % und %4 %")
                           .arg(name, PartyRoleCode(*parsed), ShareText(same->share), ShareText(share)));
        } else if (!role.isEmpty() || !cell(Column::Society).isEmpty() || !cell(Column::Ipi).isEmpty() ||
                   !cell(Column::Share).isEmpty()) {
            refuse(QStringLiteral("Rechteinhaber ohne Name"));
        }
        // The one-text-per-role columns: each name that PartiesFromNames finds is added unless an
        // equal holder is already in the work.
        const std::pair<Column, PartyRole> roleColumns[] = {{Column::Composer, PartyRole::Composer},
                                                            {Column::Lyricist, PartyRole::Author},
                                                            {Column::Publisher, PartyRole::Publisher}};
        for (const auto &[column, partyRole] : roleColumns) {
            for (const RightsHolder &party : PartiesFromNames(partyRole, cell(column))) {
                if (!work.parties.contains(party))
                    work.parties.append(party);
            }
        }
    }
    return works;
}

int ImportCatalogueFile(WorksCatalogue &catalogue, const QString &path)
{
    const QList<ImportedWork> works = ReadCatalogueFile(path);
    // The absolute path is passed, so the source is named the same way whatever the working
    // directory.
    catalogue.importWorks(works, QFileInfo(path).absoluteFilePath());
    // Counts works, not rows: five rows of one title return 1.
    return int(works.size());
}

// Unlike the reader, this check wants the exact exported header, with its case, order and blanks.
// A file that cannot be opened is simply no table.
bool IsCatalogueTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList header = CatalogueFileHeader();
    if (file.peek(4).startsWith("PK\x03\x04")) {
        file.close();
        try {
            const QList<SheetRow> rows = ReadFirstXlsxSheet(path);
            return !rows.isEmpty() && rows.first().line == 1 && rows.first().cells == header;
        } catch (const Error &) {
            return false; // another zip file
        }
    }
    // The first line only: an EDL or an audio file is never read whole to find out it is none.
    QByteArray line = file.readLine(64 * 1024);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    // Strips both LF and CRLF endings before comparing.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QString text = QString::fromUtf8(line);
    // Tries each separator. For example, "Work Title;Clip Name;…;Notes" split on ';' gives the 13
    // header cells exactly.
    return std::any_of(std::begin(kCsvSeparators), std::end(kCsvSeparators),
                       [&](char16_t separator) { return text.split(QChar(separator)) == header; });
}

} // namespace tarvello
