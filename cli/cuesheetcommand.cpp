/*
 * Builds the cue sheet of one or more EDLs or other timeline files and saves or prints it. parse
 * collects the options, and CueSheetCommand may fill the EDLs, rate and music tracks from a
 * production document. Before any timeline is read it refuses exports that would replace a file it
 * reads or each other. It then reads every file into a MusicTimeline, may first fill the works
 * catalogue from audio tags, looks works up in batches and hands everything to
 * BuildProductionSheet. Refusals return 2, failed saves 1, and a UsageError from parse is left to
 * the caller.
 */
#include "cli/cuesheetcommand.h"

#include "check/edlcheck.h"
#include "cli/checkinputs.h"
#include "cli/output.h"
#include "cli/usageerror.h"
#include "cuesheet/audiotags.h"
#include "cuesheet/cuesheet.h"
#include "cuesheet/productiondocument.h"
#include "cuesheet/productionsheet.h"
#include "cuesheet/sheetjsontext.h"
#include "cuesheet/workscatalogue.h"
#include "edl/edlfile.h"
#include "export/cuesheetexport.h"
#include "export/tablefile.h"
#include "timeline/edltimeline.h"
#include "timeline/timelinefile.h"
#include "timeline/workkey.h"
#include "timeline/worknumbers.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <optional>

namespace tarvello::cli {

// The cuesheet part of the usage text, appended after kCheckUsage by climain's usageText through
// QString::fromUtf8, which matters because the German lines hold non-ASCII letters; the split
// "data " "from" is ordinary literal concatenation.
const char kCueSheetUsage[] =
    "  tarvello-cli cuesheet EDL... [--production FILE] [--fps TEXT] [--frames] [--media DIR]...\n"
    "                        [--catalogue FILE] [--csv PATH] [--csv-separator ;|,|tab] [--xlsx PATH]\n"
    "                        [--pdf PATH] [--sequence NAME] [--music-tracks PATTERN[,PATTERN...]]...\n"
    "                        [--json]\n"
    "                                            the cue sheet (Musikfolge) of the EDLs: one row per cue\n"
    "                                            (a work's continuous use over any tracks), lengths in\n"
    "                                            real time (seconds begun; --frames: HH:MM:SS:FF), at\n"
    "                                            --fps or the EDL's own rate (29.97 DF for DROP FRAME,\n"
    "                                            else 25); with composer, publisher and other works data "
    "from\n"
    "                                            the works catalogue; --media reads the tags of the audio\n"
    "                                            files under DIR into the catalogue first; --catalogue\n"
    "                                            uses FILE instead of the one in the user's data folder;\n"
    "                                            --csv, --xlsx, --pdf save it (never over an EDL, the\n"
    "                                            catalogue or an audio file read: exit status 2); the CSV\n"
    "                                            is separated by semicolons unless --csv-separator says\n"
    "                                            otherwise; --json prints it as JSON, otherwise it is\n"
    "                                            printed as text when nothing is saved; FCP7 XML, FCPXML\n"
    "                                            and OpenTimelineIO files and session texts are read\n"
    "                                            wherever an EDL is (known by their content); --production\n"
    "                                            applies a production document (header, usages, clips that\n"
    "                                            are no music or are music, merged works), whose EDLs and\n"
    "                                            rate are used when none are given; --sequence: die Sequenz\n"
    "                                            (das Projekt) NAME jeder Datei, die mehrere enthält; ohne\n"
    "                                            sie die erste, mit einer Warnung; --music-tracks: die\n"
    "                                            Musikspuren eines Session-Texts (Platzhalter * und ?,\n"
    "                                            ohne Groß-/Kleinschreibung; statt der des\n"
    "                                            Produktionsdokuments; ohne sie die aktiven, nicht stummen\n"
    "                                            Spuren, deren Name mit MX, MUS, Music, Musik oder Score\n"
    "                                            beginnt)\n";

namespace {

// The options of one cuesheet run; each std::optional tells an option left out from one given,
// which CueSheetCommand needs to choose between command line, production document and the file's
// own rate.
struct CueSheetArguments
{
    // Every argument that is not an option, in the order given; a file named twice is refused
    // later by RefuseRepeatedFiles.
    QStringList edls;
    std::optional<QString> production;
    std::optional<QString> fps;
    bool frames = false;
    // --media may be given several times, and each folder is kept.
    QStringList media;
    std::optional<QString> catalogue;
    std::optional<QString> csv;
    // Semicolon unless --csv-separator names another.
    QChar csvSeparator = u';';
    std::optional<QString> xlsx;
    std::optional<QString> pdf;
    bool json = false;
    // Filled by --sequence and --music-tracks only; CueSheetCommand copies it and adds the
    // document's tracks to the copy, so this one still holds just what was typed.
    TimelineChoice choice;
};

// Declared ahead because parse calls it before its definition.
QChar separatorOf(const QString &text);

CueSheetArguments parse(const QStringList &args)
{
    CueSheetArguments parsed;
    // Unlike the parser in climain, an argument starting with "--" is not taken as a value, so
    // "--csv --json" is an error rather than a file named "--json"; an empty value is refused too,
    // and i is moved past the value taken.
    const auto value = [&](qsizetype &i, const QString &option) {
        if (i + 1 >= args.size() || args[i + 1].startsWith(u"--") || args[i + 1].isEmpty())
            throw UsageError{option + QStringLiteral(" braucht einen Wert")};
        return args[++i];
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // A repeated --fps, --csv and the like keeps its last value, while --media and
        // --music-tracks add to what came before; every other non-option is one more EDL.
        if (a == u"--fps")
            parsed.fps = value(i, a);
        else if (a == u"--production")
            parsed.production = value(i, a);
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
        else if (a == u"--sequence")
            parsed.choice.sequence = value(i, a);
        else if (a == u"--music-tracks")
            AddMusicTrackPatterns(value(i, a), &parsed.choice);
        else if (a.startsWith(u"--"))
            throw UsageError{QStringLiteral("unerwartetes Argument: ") + a};
        else
            parsed.edls.append(a);
    }
    // With --production the EDLs may come from the document, which CueSheetCommand checks once the
    // document is read.
    if (parsed.edls.isEmpty() && !parsed.production)
        throw UsageError{QStringLiteral("keine EDL-Datei angegeben")};
    return parsed;
}

QChar separatorOf(const QString &text)
{
    // CsvSeparatorFromText gives nothing for text it does not take, and that becomes a usage
    // error.
    const std::optional<QChar> separator = CsvSeparatorFromText(text);
    if (!separator)
        throw UsageError{QStringLiteral("--csv-separator nimmt ;, , oder tab")};
    return *separator;
}

/// The first export target that is one of the inputs by file identity (a link to an input counts);
/// nothing when none is.
std::optional<QString> targetReplacingInput(const CueSheetArguments &a, const QStringList &inputs)
{
    // Targets are tried in the order CSV, XLSX, PDF, so the message names the first one that
    // clashes.
    for (const std::optional<QString> &target : {a.csv, a.xlsx, a.pdf}) {
        if (target && IsOneOfInputs(*target, inputs))
            return target;
    }
    return std::nullopt;
}

/// The first export target that another export of the run names too (the same path, another path to the
/// file, or a link to it); nothing when each has its own.
std::optional<QString> targetGivenTwice(const CueSheetArguments &a)
{
    QStringList earlier;
    for (const std::optional<QString> &target : {a.csv, a.xlsx, a.pdf}) {
        if (!target)
            continue;
        // Each earlier target is kept as a cleaned absolute path, so "out/x.csv" and "out/./x.csv"
        // match as strings, while IsOneOfInputs also catches another path to the same file.
        const QString cleaned = QDir::cleanPath(QFileInfo(*target).absoluteFilePath());
        if (IsOneOfInputs(*target, earlier) || earlier.contains(cleaned))
            return target;
        earlier.append(cleaned);
    }
    return std::nullopt;
}

/// The EDLs the document names, relative ones taken from the document's folder.
QStringList documentEdls(const ProductionDocument &document, const QString &documentPath)
{
    // Relative names are taken from the document's folder, not the working directory: a document
    // /p/doc naming "reel1.edl" gives /p/reel1.edl, while absolute names stay as they are.
    const QDir folder = QFileInfo(documentPath).absoluteDir();
    QStringList edls;
    for (const QString &edl : document.edls)
        edls.append(QDir::isAbsolutePath(edl) ? edl : QDir::cleanPath(folder.filePath(edl)));
    return edls;
}

// A plain text form of the sheet, used when nothing is saved and --json is not given: a header,
// each row with its nonempty detail cells, totals per work and, only when there are any, the uses
// left out as not music.
QString readableText(const CueSheet &sheet)
{
    QString text = QStringLiteral("Musikfolge: %1\nEDL: %2\nBildrate: %3 fps\n\n")
                       .arg(sheet.production, sheet.reels.join(QStringLiteral(", ")), sheet.fps);
    const QStringList captions = CueSheetColumnCaptions();
    for (const CueSheetRow &row : sheet.rows) {
        const QStringList cells = CueSheetRowCells(row);
        text +=
            QStringLiteral("%1. %2  %3 - %4  (%5)\n")
                .arg(cells[0], row.cue.workName, row.cue.inText(), row.cue.outText(), row.cue.lengthText());
        // Cells and captions 2 to 8 are printed under the same index, so CueSheetRowCells and
        // CueSheetColumnCaptions must give at least nine entries in matching order.
        for (qsizetype c = 2; c < 9; ++c) {
            if (!cells[c].isEmpty())
                text += QStringLiteral("    %1: %2\n").arg(captions[c], cells[c]);
        }
    }
    text += QStringLiteral("\nSummen je Werk\n");
    for (const CueSheetWork &work : sheet.works)
        text +=
            QStringLiteral("%1  %2 Cue(s)  %3\n").arg(work.workName).arg(work.cues).arg(work.lengthText());
    if (!sheet.notMusic.isEmpty()) {
        text += QStringLiteral("\nNicht als Musik gef\u00FChrt\n");
        for (const NotMusicUse &use : sheet.notMusic) {
            text += QStringLiteral("%1  %2 - %3  (%4)  %5: %6\n")
                        .arg(use.clip.isEmpty() ? QStringLiteral("(ohne Clipname)") : use.clip, use.in,
                             use.out, use.length, use.reel, LeftOutReasonText(use.reason));
        }
    }
    return text;
}

} // namespace

int CueSheetCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    // Not const: the EDLs and the rate may be taken from the production document below.
    CueSheetArguments a = parse(args);
    ProductionDocument document;
    QLocale fpsLocale = QLocale::system();
    if (a.production) {
        document = ReadProductionDocument(*a.production);
        // EDLs given on the command line win, and the document's are used only when there are
        // none.
        if (a.edls.isEmpty())
            a.edls = documentEdls(document, *a.production);
        if (a.edls.isEmpty())
            throw UsageError{
                QStringLiteral("keine EDL-Datei angegeben, und das Produktionsdokument nennt keine")};
        // --fps wins over the document's rate; the stored rate is turned into a number by
        // StoredFrameRateNumber and then read in the C locale instead of the system one.
        if (!a.fps && !document.fps.trimmed().isEmpty()) {
            // The window stores the rate it read at ("29.97 DF") or as typed, with a decimal comma or point.
            a.fps = StoredFrameRateNumber(document.fps);
            fpsLocale = QLocale::c();
        }
    }
    // The tracks given here are taken instead of the document's.
    TimelineChoice choice = a.choice;
    // a.choice stays as typed, so WarnUnusedSequenceChoice and WarnUnusedMusicTracks speak only of
    // options given on the command line.
    if (choice.musicTracks.isEmpty())
        choice.musicTracks = document.musicTracks;
    std::optional<double> fps;
    // With neither --fps nor a document rate, fps stays empty and each EDL is read at its own
    // rate.
    if (a.fps)
        fps = CheckFrameRateOption(*a.fps, fpsLocale);
    RefuseRepeatedFiles(a.edls); // a reel given twice would count its music twice
    // Every file this run reads: the EDLs, the catalogue (its default path when --catalogue is
    // missing) and the production document; no export may replace any of them.
    QStringList inputFiles = a.edls;
    inputFiles.append(a.catalogue.value_or(WorksCatalogue::defaultPath()));
    if (a.production)
        inputFiles.append(*a.production);
    const auto refuse = [&](const QString &target) {
        write(err, QStringLiteral("tarvello-cli: ein Export w\u00FCrde eine gelesene Datei ersetzen: %1\n")
                       .arg(target));
        // 2 is the usage exit status, as for errors in the arguments.
        return 2;
    };
    // Checked before any timeline is read, so a refused run reads and writes nothing more.
    if (const std::optional<QString> target = targetReplacingInput(a, inputFiles))
        return refuse(*target);
    if (const std::optional<QString> target = targetGivenTwice(a)) {
        // The second export would replace the first; nothing is written.
        write(err, QStringLiteral("tarvello-cli: zwei Exporte in dieselbe Datei: %1\n").arg(*target));
        return 2;
    }
    // The sheet's road: each file read once into its music timeline, the production's decisions, the
    // works, the sheet.
    QList<MusicTimeline> timelines;
    for (const QString &path : a.edls) {
        // FCP7 XML, FCPXML, OpenTimelineIO files and session texts are known by their content and read at
        // their own rate; anything else is read as an EDL.
        if (TimelineFormatOfFile(path) != TimelineFormat::Other) {
            timelines.append(ReadTimelineFile(path, choice));
        } else {
            timelines.append(ReadEdlTimelineFile(path, fps));
            // Only files read as EDLs go through RequireEventLines.
            RequireEventLines(path, timelines.last().events);
        }
        // Each warning is printed with the path of the file it came from.
        for (const TimelineWarning &warning : timelines.last().warnings)
            write(err, path + QStringLiteral(": ") + TimelineWarningText(warning) + u'\n');
    }
    WarnUnusedSequenceChoice(a.choice, timelines, err);
    WarnUnusedMusicTracks(a.choice, timelines, err);
    // Opened from the same path that inputFiles holds, so the replacement check covers the
    // catalogue actually used.
    WorksCatalogue catalogue(a.catalogue.value_or(WorksCatalogue::defaultPath()));
    const WorkLookup lookup = [&](const QString &title) { return catalogue.find(title); };
    // The audio files tried are known only after the tags are read, so each one, read or
    // unreadable, joins inputFiles and the replacement check is made again.
    if (!a.media.isEmpty()) {
        const TagReadReport tags = ReadTagsIntoCatalogue(
            catalogue, ProductionClipMedia(timelines, document, lookup), MediaFolders(a.media));
        for (const QString &line : DescribeTagReadReport(tags))
            write(err, line + u'\n');
        for (const TagReadReport::Read &read : tags.read)
            inputFiles.append(read.file);
        for (const TagReadReport::Unreadable &unreadable : tags.unreadable)
            inputFiles.append(unreadable.file);
        if (const std::optional<QString> target = targetReplacingInput(a, inputFiles))
            return refuse(*target);
    }
    // The works of every title the edits name, read in a few queries rather than one per work; a title
    // outside them (none today) is still asked for on its own. A catalogue without works is not asked.
    WorkNumbers asked(WorkKey); // the titles asked for, without a key string kept for each
    QHash<QString, WorkInfo> found;
    WorkLookup fromCatalogue;
    // For an empty catalogue, fromCatalogue stays an empty function and no query is made.
    if (!catalogue.isEmpty()) {
        QStringList titles;
        for (const MusicTimeline &timeline : std::as_const(timelines))
            for (const MusicUse &use : timeline.uses)
                titles.append(use.workName);
        for (const QString &title : std::as_const(titles))
            asked.numberOf(title);
        found = catalogue.findAll(titles);
        // found is looked up by WorkKey(title): a hit gives its works data, a title that was asked
        // but not found gives nothing without a further query, and only any other title goes to
        // catalogue.find; found, asked and catalogue are captured by reference and live until the
        // sheet is built.
        fromCatalogue = [&](const QString &title) -> std::optional<WorkInfo> {
            const QString key = WorkKey(title);
            if (const auto it = found.constFind(key); it != found.constEnd())
                return *it;
            if (asked.findKey(key) >= 0)
                return std::nullopt;
            return catalogue.find(title);
        };
    }
    // The timelines are handed over: they are let go once their cues are taken, before the rows are built.
    const CueSheet sheet = BuildProductionSheet(std::move(timelines), document, fromCatalogue, !a.frames);

    // 1 when any save fails; the saves after a failed one are still tried.
    int status = 0;
    // For savers with the plain signature; CSV and PDF take extra arguments and are called on
    // their own.
    const auto save = [&](const std::optional<QString> &path,
                          bool (*saver)(const CueSheet &, const QString &, QString *)) {
        QString reason;
        if (path && !saver(sheet, *path, &reason)) {
            write(err, NotSavedText(*path, reason));
            status = 1;
        }
    };
    QString reason;
    if (a.csv && !SaveCueSheetAsCsvSeparated(sheet, *a.csv, a.csvSeparator, &reason)) {
        write(err, NotSavedText(*a.csv, reason));
        status = 1;
    }
    save(a.xlsx, SaveCueSheetAsXlsx);
    QStringList pdfWarnings;
    if (a.pdf && !SaveCueSheetAsPdfWithWarnings(sheet, *a.pdf, &reason, &pdfWarnings)) {
        write(err, NotSavedText(*a.pdf, reason));
        status = 1;
    }
    // PDF warnings are printed whether or not the save succeeded, each after the PDF's path;
    // without --pdf the list stays empty.
    for (const QString &warning : std::as_const(pdfWarnings))
        write(err, *a.pdf + QStringLiteral(": ") + warning + u'\n');

    // JSON goes to out even when files are saved; the text form is printed only when neither JSON
    // nor any save was asked for.
    if (a.json)
        WriteCueSheetJson(
            sheet, [out](QByteArrayView bytes) { std::fwrite(bytes.data(), 1, size_t(bytes.size()), out); });
    else if (!a.csv && !a.xlsx && !a.pdf)
        write(out, readableText(sheet));
    return status;
}

} // namespace tarvello::cli
