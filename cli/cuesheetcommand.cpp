#include "cli/cuesheetcommand.h"

#include "base/errors.h"
#include "check/edlcheck.h"
#include "cli/output.h"
#include "cli/usageerror.h"
#include "cuesheet/audiotags.h"
#include "cuesheet/cuesheet.h"
#include "cuesheet/workscatalogue.h"
#include "edl/edlfile.h"
#include "export/cuesheetexport.h"
#include "export/tablefile.h"

#include <QDir>
#include <QJsonDocument>
#include <QLocale>

#include <optional>

namespace tarvello::cli {

const char kCueSheetUsage[] =
    "  tarvello-cli cuesheet EDL... [--fps TEXT] [--frames] [--media DIR]... [--catalogue FILE]\n"
    "                        [--csv PATH] [--csv-separator ;|,|tab] [--xlsx PATH] [--pdf PATH] [--json]\n"
    "                                            the cue sheet (Musikfolge) of the EDLs' corrected list\n"
    "                                            with composer, publisher and the other works data from\n"
    "                                            the works catalogue; --media reads the tags of the audio\n"
    "                                            files under DIR into the catalogue first; --catalogue\n"
    "                                            uses FILE instead of the one in the user's data folder;\n"
    "                                            --csv, --xlsx, --pdf save it (never over an EDL, the\n"
    "                                            catalogue or an audio file read: exit status 2); the CSV\n"
    "                                            is separated by semicolons unless --csv-separator says\n"
    "                                            otherwise; --json prints it as JSON, otherwise it is\n"
    "                                            printed as text when nothing is saved\n";

namespace {

struct CueSheetArguments
{
    QStringList edls;
    QString fps = QStringLiteral("25");
    bool frames = false;
    QStringList media;
    std::optional<QString> catalogue;
    std::optional<QString> csv;
    QChar csvSeparator = u';';
    std::optional<QString> xlsx;
    std::optional<QString> pdf;
    bool json = false;
};

QChar separatorOf(const QString &text);

CueSheetArguments parse(const QStringList &args)
{
    CueSheetArguments parsed;
    const auto value = [&](qsizetype &i, const QString &option) {
        if (i + 1 >= args.size() || args[i + 1].startsWith(u"--"))
            throw UsageError{option + QStringLiteral(" needs a value")};
        return args[++i];
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--fps")
            parsed.fps = value(i, a);
        else if (a == u"--frames")
            parsed.frames = true;
        else if (a == u"--media")
            parsed.media.append(value(i, a));
        else if (a == u"--catalogue")
            parsed.catalogue = value(i, a);
        else if (a == u"--csv")
            parsed.csv = value(i, a);
        else if (a == u"--csv-separator")
            parsed.csvSeparator = separatorOf(value(i, a));
        else if (a == u"--xlsx")
            parsed.xlsx = value(i, a);
        else if (a == u"--pdf")
            parsed.pdf = value(i, a);
        else if (a == u"--json")
            parsed.json = true;
        else if (a.startsWith(u"--"))
            throw UsageError{QStringLiteral("unexpected argument: ") + a};
        else
            parsed.edls.append(a);
    }
    if (parsed.edls.isEmpty())
        throw UsageError{QStringLiteral("missing EDL file")};
    return parsed;
}

QChar separatorOf(const QString &text)
{
    const std::optional<QChar> separator = CsvSeparatorFromText(text);
    if (!separator)
        throw UsageError{QStringLiteral("--csv-separator takes ;, , or tab")};
    return *separator;
}

/// The first export target that is one of the inputs by file identity (a link to an input counts);
/// nothing when none is.
std::optional<QString> targetReplacingInput(const CueSheetArguments &a, const QStringList &inputs)
{
    for (const std::optional<QString> &target : {a.csv, a.xlsx, a.pdf}) {
        if (target && IsOneOfInputs(*target, inputs))
            return target;
    }
    return std::nullopt;
}


CueSheet makeSheet(const CueSheetArguments &a, const CheckReport &report, const WorksCatalogue &catalogue)
{
    const CueSheetInputs in = CueSheetInputsOf(report, a.edls);
    return BuildCueSheet(in.production, in.reels, in.cues, in.works,
                         [&](const QString &title) { return catalogue.find(title); });
}

QString readableText(const CueSheet &sheet)
{
    QString text = QStringLiteral("Musikfolge: %1\nEDL: %2\n\n").arg(sheet.production, sheet.reels.join(QStringLiteral(", ")));
    const QStringList captions = CueSheetColumnCaptions();
    for (const CueSheetRow &row : sheet.rows) {
        const QStringList cells = CueSheetRowCells(row);
        text += QStringLiteral("%1. %2  %3 - %4  (%5)\n").arg(cells[0], row.cue.title, row.cue.in, row.cue.out, row.cue.length);
        for (qsizetype c = 2; c < 9; ++c) {
            if (!cells[c].isEmpty())
                text += QStringLiteral("    %1: %2\n").arg(captions[c], cells[c]);
        }
    }
    text += QStringLiteral("\nSummen je Werk\n");
    for (const CueSheetWork &work : sheet.works)
        text += QStringLiteral("%1  %2 Cue(s)  %3\n").arg(work.title).arg(work.cues).arg(work.length);
    return text;
}

} // namespace

int CueSheetCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const CueSheetArguments a = parse(args);
    try {
        CheckedFrameRate(a.fps, QLocale::system());
    } catch (const Error &e) {
        throw UsageError{QStringLiteral("--fps: ") + e.message()};
    }
    QStringList inputs = a.edls;
    inputs.append(a.catalogue.value_or(WorksCatalogue::defaultPath()));
    const auto refuse = [&](const QString &target) {
        write(err, QStringLiteral("tarvello-cli: an export would replace an input file: %1\n").arg(target));
        return 2;
    };
    if (const std::optional<QString> target = targetReplacingInput(a, inputs))
        return refuse(*target);
    const CheckReport report = CheckEdlFiles(a.edls, a.fps, !a.frames, QLocale::system());
    WorksCatalogue catalogue(a.catalogue.value_or(WorksCatalogue::defaultPath()));
    if (!a.media.isEmpty()) {
        QStringList titles;
        for (const CorrectedRow &row : report.corrected)
            titles.append(row.title);
        const TagReadReport tags = ReadTagsIntoCatalogue(catalogue, titles, MediaFolders(a.media));
        for (const QString &line : DescribeTagReadReport(tags))
            write(err, line + u'\n');
        for (const TagReadReport::Read &read : tags.read)
            inputs.append(read.file);
        for (const TagReadReport::Unreadable &unreadable : tags.unreadable)
            inputs.append(unreadable.file);
        if (const std::optional<QString> target = targetReplacingInput(a, inputs))
            return refuse(*target);
    }
    const CueSheet sheet = makeSheet(a, report, catalogue);

    int status = 0;
    const auto save = [&](const std::optional<QString> &path,
                          bool (*saver)(const CueSheet &, const QString &, QString *)) {
        QString reason;
        if (path && !saver(sheet, *path, &reason)) {
            write(err, QStringLiteral("Error / Hat nicht gespeichert: \"%1\": %2\n").arg(*path, reason));
            status = 1;
        }
    };
    QString reason;
    if (a.csv && !SaveCueSheetAsCsvSeparated(sheet, *a.csv, a.csvSeparator, &reason)) {
        write(err, QStringLiteral("Error / Hat nicht gespeichert: \"%1\": %2\n").arg(*a.csv, reason));
        status = 1;
    }
    save(a.xlsx, SaveCueSheetAsXlsx);
    save(a.pdf, SaveCueSheetAsPdf);

    if (a.json)
        write(out, QString::fromUtf8(QJsonDocument(CueSheetToJson(sheet)).toJson(QJsonDocument::Compact)) + u'\n');
    else if (!a.csv && !a.xlsx && !a.pdf)
        write(out, readableText(sheet));
    return status;
}

} // namespace tarvello::cli
