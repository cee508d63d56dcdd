#include "cli/climain.h"

#include "base/errors.h"
#include "cli/cataloguecommand.h"
#include "cli/checkcommand.h"
#include "cli/cuesheetcommand.h"
#include "cli/output.h"
#include "cli/usageerror.h"
#include "edl/cuetable.h"
#include "edl/edlblocks.h"
#include "edl/edlcues.h"
#include "edl/edlfile.h"
#include "export/commatext.h"
#include "export/htmlexport.h"
#include "export/savefile.h"
#include "export/spreadsheetexport.h"
#include "export/textexport.h"
#include "export/xlsxspreadsheet.h"

#include <QLocale>
#include <QScopeGuard>

#include <functional>
#include <new>
#include <optional>

namespace tarvello::cli {

namespace {

// The usage text with kCheckUsage and kCueSheetUsage. A command or switch added here goes into the manual
// page packaging/man/tarvello-cli.1 and the completion packaging/bash-completion/tarvello-cli too; the
// test cli_docs fails until it does.
const char kUsageText[] =
    "Usage:\n"
    "  tarvello-cli list EDL                     the music events of the EDL, one line each\n"
    "  tarvello-cli cues EDL [--fps TEXT] [--frames]\n"
    "                                            the cue table as comma text; --fps is read with the\n"
    "                                            locale's decimal separator (default 25); --frames shows\n"
    "                                            durations as full timecodes instead of minutes:seconds\n"
    "  tarvello-cli export EDL [--fps TEXT] [--frames] [--txt PATH] [--html [PATH]] [--xlsx PATH]\n"
    "                                            saves the cue table: --txt as comma text in Windows-1252\n"
    "                                            (an existing PATH is first moved to its .bak name),\n"
    "                                            --html as an HTML page (default PATH: the EDL's name plus\n"
    "                                            .html), --xlsx as a workbook; at least one is needed\n";

QString usageText()
{
    return QString::fromLatin1(kUsageText) + QString::fromUtf8(kCheckUsage) +
           QString::fromUtf8(kCueSheetUsage) + QString::fromUtf8(kCatalogueUsage) +
           QStringLiteral("  tarvello-cli --help | --version\n");
}

/// The arguments of one command: the EDL, then options. Options with a value take the next argument;
/// --html takes it only when it is not an option, and when no EDL follows, that argument is the EDL.
struct Arguments
{
    QString edl;
    QString fps = QStringLiteral("25");
    bool frames = false;
    std::optional<QString> txt;
    std::optional<QString> html; ///< empty: the EDL's name plus ".html"
    std::optional<QString> xlsx;
};

enum Options { kNoOptions = 0, kCueOptions = 1, kExportOptions = 2 };

Arguments parse(const QStringList &args, int options)
{
    Arguments parsed;
    bool haveEdl = false;
    bool htmlTookNext = false;
    const auto value = [&](qsizetype &i, const QString &option) {
        if (i + 1 >= args.size() || args[i + 1].isEmpty())
            throw UsageError{option + QStringLiteral(" braucht einen Wert")};
        return args[++i];
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if ((options & kCueOptions) && a == u"--fps") {
            parsed.fps = value(i, a);
        } else if ((options & kCueOptions) && a == u"--frames") {
            parsed.frames = true;
        } else if ((options & kExportOptions) && a == u"--txt") {
            parsed.txt = value(i, a);
        } else if ((options & kExportOptions) && a == u"--xlsx") {
            parsed.xlsx = value(i, a);
        } else if ((options & kExportOptions) && a == u"--html") {
            parsed.html = QString();
            htmlTookNext = i + 1 < args.size() && !args[i + 1].startsWith(u"--");
            if (htmlTookNext)
                parsed.html = args[++i];
        } else if (a.startsWith(u"--") || haveEdl) {
            throw UsageError{QStringLiteral("unerwartetes Argument: ") + a};
        } else {
            parsed.edl = a;
            haveEdl = true;
        }
    }
    if (!haveEdl && htmlTookNext) { // "export --html film.edl": the argument was the EDL
        parsed.edl = *parsed.html;
        parsed.html = QString();
        haveEdl = true;
    }
    if (!haveEdl)
        throw UsageError{QStringLiteral("keine EDL-Datei angegeben")};
    return parsed;
}

/// Standard output filled a piece at a time: lines are gathered as UTF-16 and written as UTF-8 in large
/// pieces, so that no line needs an allocation or a write of its own.
class PieceWriter
{
public:
    explicit PieceWriter(std::FILE *stream) : fStream(stream) { fText.reserve(kPieceChars + 1024); }
    ~PieceWriter()
    {
        // Also runs while an out-of-memory error unwinds: the lines made so far are printed if that can
        // be done, and a second failure must not end the program before the error is reported.
        try {
            flush();
        } catch (const std::bad_alloc &) {
        }
    }

    QString &text() { return fText; }
    void endLine()
    {
        fText += u'\n';
        if (fText.size() >= kPieceChars)
            flush();
    }
    void flush()
    {
        write(fStream, fText);
        fText.resize(0); // keeps the capacity
    }

private:
    static constexpr qsizetype kPieceChars = 64 * 1024;
    std::FILE *fStream;
    QString fText;
};

const char kListingFailed[] = "Error: Falsche Format";

/// Throws e again, with the EDL's name before a message that does not hold it already: the decoder's "No
/// mapping ..." says nothing of the file it read.
[[noreturn]] void throwNamingFile(const QString &edl, const Error &e)
{
    const QString quoted = u'"' + edl + u'"';
    if (e.message().contains(quoted))
        throw e;
    throw Error(quoted + QStringLiteral(": ") + e.message());
}

/// The lister of the running Run call.
const EdlLister *gLister = nullptr;

/// Read, clean and list an EDL as the open command does. Throws the reader's Error.
EventListingResult listEdl(const QString &edl)
{
    return gLister && *gLister ? (*gLister)(edl) : ListEdlFile(edl);
}

/// The listing that cues and export work from; one that an error broke off fails the command, as a
/// table computed from part of the EDL would silently lack its later cues. Throws Error.
QStringList listing(const QString &edl)
{
    EventListingResult listed = listEdl(edl);
    if (listed.failed)
        throw Error(QString::fromLatin1(kListingFailed));
    return std::move(listed.lines);
}

int listCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const Arguments a = parse(args, kNoOptions);
    if (gLister && *gLister) { // a lister given by a test: the whole listing at once
        const EventListingResult listed = listEdl(a.edl);
        for (const QString &line : listed.lines) // a broken-off listing shows what it found before failing
            write(out, line + u'\n');
        if (listed.failed) {
            write(err, QString::fromLatin1(kListingFailed) + u'\n');
            return kFailure;
        }
        return kSuccess;
    }
    PieceWriter lines(out);
    ListingSink sink;
    sink.listed = [&](QStringView recordIn, QStringView recordOut, QStringView clipName) {
        AppendListingLine(lines.text(), recordIn, recordOut, clipName);
        lines.endLine();
    };
    try {
        ListEdlBytes(ReadEdlBytes(a.edl), sink);
    } catch (const Error &e) {
        throwNamingFile(a.edl, e);
    } catch (const std::bad_alloc &) {
        throw; // out of memory fails the command as a whole, not as a broken-off listing
    } catch (const std::exception &) {
        lines.flush();
        write(err, QString::fromLatin1(kListingFailed) + u'\n');
        return kFailure;
    }
    return kSuccess;
}

int cuesCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const Arguments a = parse(args, kCueOptions);
    if (gLister && *gLister) { // a lister given by a test: a broken-off listing throws before any row
        const CueComputation cues = ComputeCueTable(listing(a.edl), a.fps, !a.frames, QLocale::system());
        for (const CueRow &row : cues.rows)
            write(out, CommaText(row.fields) + u'\n');
        if (cues.failed()) {
            write(err, cues.error + u'\n');
            return kFailure;
        }
        return kSuccess;
    }
    PieceWriter rows(out);
    EdlCueScan scan;
    try {
        scan = ScanEdlCues(a.edl, a.fps, !a.frames, QLocale::system(), [&](const CueRowView &row) {
            const QStringView fields[] = {row.tcIn, row.tcOut, row.duration, row.title};
            AppendCommaText(rows.text(), std::span(fields, row.complete ? 4 : 2));
            rows.endLine();
        });
    } catch (const Error &e) {
        throwNamingFile(a.edl, e);
    }
    rows.flush();
    if (scan.listingFailed) { // rows after the break would be missing: the command fails
        write(err, QString::fromLatin1(kListingFailed) + u'\n');
        return kFailure;
    }
    if (!scan.error.isEmpty()) {
        write(err, scan.error + u'\n');
        return kFailure;
    }
    return kSuccess;
}

int exportCommand(const QStringList &args, std::FILE *, std::FILE *err)
{
    const Arguments a = parse(args, kCueOptions | kExportOptions);
    if (!a.txt && !a.html && !a.xlsx)
        throw UsageError{QStringLiteral("export braucht --txt, --html oder --xlsx")};
    const QString htmlPath = !a.html             ? QString()
                             : a.html->isEmpty() ? a.edl + QStringLiteral(".html")
                                                 : *a.html;
    // The text export first moves an existing file to its backup name, which must not be the EDL either.
    const QString txtBackup = a.txt ? TextBackupName(*a.txt) : QString();
    for (const QString &target :
         {a.txt.value_or(QString()), txtBackup, htmlPath, a.xlsx.value_or(QString())}) {
        if (!target.isEmpty() && SameFile(target, a.edl))
            throw UsageError{QStringLiteral("ein Export w\u00FCrde die EDL selbst ersetzen: ") + target};
    }
    bool listingFailed = false;
    CueComputation cues;
    if (gLister && *gLister) {
        cues = ComputeCueTable(listing(a.edl), a.fps, !a.frames, QLocale::system());
    } else {
        try {
            cues = ComputeEdlCueTable(a.edl, a.fps, !a.frames, QLocale::system(), &listingFailed);
        } catch (const Error &e) {
            throwNamingFile(a.edl, e);
        }
    }
    if (listingFailed) { // a table from part of the EDL is not exported
        write(err, QString::fromLatin1(kListingFailed) + u'\n');
        return kFailure;
    }
    if (cues.failed()) { // a broken-off table is not exported
        write(err, cues.error + u'\n');
        return kFailure;
    }
    int status = kSuccess;
    const auto notSaved = [&](const QString &path, const QString &reason) {
        write(err, QStringLiteral("Error / Hat nicht gespeichert: \"%1\": %2\n").arg(path, reason));
        status = kFailure;
    };
    QString reason;
    if (a.txt && !SaveCueTableAsText(*a.txt, cues.rows, &reason))
        notSaved(*a.txt, reason);
    if (a.html && !SaveCueTableAsHtml(cues.rows, htmlPath, &reason))
        notSaved(htmlPath, reason);
    if (a.xlsx) {
        XlsxSpreadsheetServer server = XlsxSpreadsheetServer::writingTo(*a.xlsx);
        try {
            ExportCueTableToSpreadsheet(server, cues.rows);
        } catch (const Error &e) {
            write(err, e.message() + u'\n');
            status = kFailure;
        }
    }
    return status;
}

} // namespace

int Run(const QStringList &arguments, std::FILE *out, std::FILE *err, const EdlLister &lister)
{
    gLister = &lister;
    const auto forget = qScopeGuard([] { gLister = nullptr; });
    using Command = std::function<int(const QStringList &, std::FILE *, std::FILE *)>;
    const QList<std::pair<QString, Command>> commands = {
        {QStringLiteral("list"), listCommand},         {QStringLiteral("cues"), cuesCommand},
        {QStringLiteral("export"), exportCommand},     {QStringLiteral("check"), CheckCommand},
        {QStringLiteral("cuesheet"), CueSheetCommand}, {QStringLiteral("catalogue"), CatalogueCommand},
    };
    if (arguments.isEmpty()) {
        write(err, usageText());
        return kUsage;
    }
    const QString &name = arguments.first();
    if (name == u"--help" || name == u"-h") {
        write(out, usageText());
        return kSuccess;
    }
    if (name == u"--version") {
        write(out, QStringLiteral("tarvello-cli 3.4.0\n"));
        return kSuccess;
    }
    for (const auto &[commandName, command] : commands) {
        if (commandName != name)
            continue;
        try {
            return command(arguments.mid(1), out, err);
        } catch (const UsageError &e) {
            write(err, QStringLiteral("tarvello-cli: ") + e.text + u'\n' + usageText());
            return kUsage;
        } catch (const Error &e) {
            write(err, e.message() + u'\n');
            return kFailure;
        } catch (const std::bad_alloc &) {
            WriteOutOfMemory(err);
            return kFailure;
        }
    }
    write(err, QStringLiteral("tarvello-cli: unbekannter Befehl: ") + name + u'\n' + usageText());
    return kUsage;
}

} // namespace tarvello::cli
