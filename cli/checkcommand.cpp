/*
 * Runs the check subcommand. parse fills CheckArguments from the command line. CheckCommand then
 * checks the frame rate and refuses repeated files, and CheckFiles builds one CheckReport over all
 * inputs. The report is written either as JSON or as the plain text built by reportText and table.
 * Usage errors print the reason plus the usage text and return kUsage; an Error while reading
 * returns kFailure; a finished check returns kSuccess whatever it found. Warnings about --sequence
 * or --music-tracks that chose nothing go to err without changing the exit status.
 */
#include "cli/checkcommand.h"

#include "base/errors.h"
#include "check/edlcheck.h"
#include "check/timelinecheck.h"
#include "cli/checkinputs.h"
#include "cli/checkjson.h"
#include "cli/climain.h"
#include "cli/output.h"
#include "cli/usageerror.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace tarvello::cli {

const char kCheckUsage[] =
    "  tarvello-cli check EDL... [--fps TEXT] [--frames] [--sequence NAME]\n"
    "                           [--music-tracks PATTERN[,PATTERN...]]... [--json]\n"
    "                                            where the cue list and the EDLs disagree (findings), the\n"
    "                                            corrected list and the totals per work (its cues) over all\n"
    "                                            EDLs in real time, at --fps or the EDL's own rate (29.97 "
    "DF\n"
    "                                            for DROP FRAME, else 25), as text or as one JSON object;\n"
    "                                            FCP7 XML, FCPXML and OpenTimelineIO files and session\n"
    "                                            texts are checked wherever an EDL is (known by their\n"
    "                                            content, at their own rate; missing media files, names\n"
    "                                            without extension)\n"
    "                                            --sequence: die Sequenz (das Projekt) NAME jeder Datei, "
    "die\n"
    "                                            mehrere enthält; ohne sie die erste, mit einer Warnung;\n"
    "                                            --music-tracks: die Musikspuren eines Session-Texts\n"
    "                                            (Platzhalter * und ?, ohne Groß-/Kleinschreibung; ohne\n"
    "                                            die Option die aktiven, nicht stummen Spuren, deren Name\n"
    "                                            mit MX, MUS, Music, Musik oder Score beginnt)\n";

namespace {

// edls holds every positional argument in order, whether EDL or timeline file; choice gathers the
// --sequence name and all --music-tracks patterns.
struct CheckArguments
{
    QStringList edls;
    std::optional<QString> fps; ///< not given: each EDL's own rate
    TimelineChoice choice;
    bool frames = false;
    bool json = false;
};

/// Parses the arguments; returns the usage error's text, empty when they are fine.
QString parse(const QStringList &args, CheckArguments *parsed)
{
    // Options may stand anywhere among the files. Each option that takes a value moves i past it,
    // and the first problem found ends parsing with its text.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--fps") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return QStringLiteral("--fps braucht einen Wert");
            parsed->fps = args[++i];
        } else if (a == u"--sequence") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return QStringLiteral("--sequence braucht einen Namen");
            // A later --sequence replaces an earlier one, while --music-tracks values add up
            // across repeats.
            parsed->choice.sequence = args[++i];
        } else if (a == u"--music-tracks") {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return QStringLiteral("--music-tracks braucht einen Wert");
            // AddMusicTrackPatterns throws for a value that names no pattern, such as ",,". The
            // throw is turned into returned text so parse reports every problem the same way.
            try {
                AddMusicTrackPatterns(args[++i], &parsed->choice);
            } catch (const UsageError &e) {
                return e.text;
            }
        } else if (a == u"--frames") {
            parsed->frames = true;
        } else if (a == u"--json") {
            parsed->json = true;
        } else if (a.startsWith(u"--")) {
            return QStringLiteral("unerwartetes Argument: ") + a;
        } else {
            parsed->edls.append(a);
        }
    }
    // The missing-file check comes last, so a bad option is reported before "no file".
    return parsed->edls.isEmpty() ? QStringLiteral("keine EDL-Datei angegeben") : QString();
}

/// Rows of cells as columns padded to their widest cell, two spaces apart, each line indented.
QString table(const QList<QStringList> &rows)
{
    // The first pass finds each column's widest cell. Rows may differ in length, so widths grows
    // to the longest row.
    QList<qsizetype> widths;
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths.append(0);
            widths[c] = std::max(widths[c], row[c].size());
        }
    QString text;
    for (const QStringList &row : rows) {
        QString line = QStringLiteral("  ");
        for (qsizetype c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(widths[c] + 2) : row[c];
        text += line + u'\n';
    }
    return text;
}

QString reportText(const CheckReport &report)
{
    // A file column is added only when more than one file was checked; with one file, every table
    // but the totals leaves it out, header included.
    const bool several = report.files.size() > 1;
    const auto withFile = [&](const QString &file, QStringList cells) {
        if (several)
            cells.prepend(file);
        return cells;
    };
    QString text = QStringLiteral("Bildrate: %1\n").arg(report.fps());
    for (qsizetype i = 0; i < report.files.size(); ++i) {
        const CheckedFile &f = report.files[i];
        const QString format = CheckedFileFormat(report, i);
        // Only an EDL has a listed count; a timeline file shows its format and its clip count
        // instead.
        if (format == u"edl") // an EDL's listing; a timeline has none
            text +=
                QStringLiteral("%1: %2 Ereignisse, %3 gelistet\n").arg(f.file).arg(f.events).arg(f.listed);
        else
            text += QStringLiteral("%1: Zeitleiste (%2), %3 Audioclips\n").arg(f.file, format).arg(f.events);
        for (const TimelineWarning &warning : f.warnings)
            text += QStringLiteral("%1: Warnung: %2\n").arg(f.file, TimelineWarningText(warning));
    }

    text += QStringLiteral("\nBefunde: %1\n").arg(report.findings.size());
    if (!report.findings.isEmpty()) {
        QList<QStringList> counts;
        // A count per finding kind comes before the detailed rows, so the text shows the spread
        // first.
        for (const auto &[kind, count] : FindingCounts(report.findings))
            counts.append({kind, QString::number(count)});
        text += table(counts) + u'\n';
        QList<QStringList> rows{withFile("Datei", {"Art", "Ereignis", "Zeile", "Clip", "gelistet"})};
        for (const Finding &f : report.findings)
            rows.append(withFile(f.file, {f.kind, f.event, QString::number(f.line), f.clip,
                                          f.listed.value_or(QStringLiteral("-"))}));
        text += table(rows);
    }
    text += QStringLiteral("\nKorrigierte Liste: %1 Zeilen\n").arg(report.corrected.size());
    if (!report.corrected.isEmpty()) {
        QList<QStringList> rows{
            withFile("Datei", {"Ereignis", "In", "Out", QStringLiteral("L\u00E4nge"), "Titel"})};
        for (const CorrectedRow &r : report.corrected)
            rows.append(withFile(r.file, {r.event, r.in, r.out, r.length, r.workName}));
        text += table(rows);
    }
    text += QStringLiteral("\nSummen je Werk: %1 Werke\n").arg(report.totals.size());
    if (!report.totals.isEmpty()) {
        // The totals table never gets a file column, because its sums span all files.
        QList<QStringList> rows{{"Titel", "Cues", QStringLiteral("L\u00E4nge")}};
        for (const TitleTotal &t : report.totals)
            rows.append({t.workName, QString::number(t.cues), t.length});
        text += table(rows);
    }
    return text;
}

} // namespace

int CheckCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    CheckArguments a;
    // Parse problems are reported before any file is touched.
    const QString usage = parse(args, &a);
    const auto usageError = [&](const QString &why) {
        write(err, QStringLiteral("tarvello-cli: ") + why + QStringLiteral("\nUsage:\n") +
                       QString::fromUtf8(kCheckUsage));
        return int(kUsage);
    };
    if (!usage.isEmpty())
        return usageError(usage);
    // The system locale supplies the decimal separator for --fps, both for the early check and for
    // CheckFiles.
    const QLocale locale = QLocale::system();
    try {
        // The rate is checked here so that a bad rate becomes a usage error with exit kUsage, not
        // a read failure; CheckFiles parses the same text again.
        if (a.fps)
            CheckFrameRateOption(*a.fps, locale);
        // A refused duplicate also exits with kUsage, before any file is read.
        RefuseRepeatedFiles(a.edls); // its totals would count every cue twice
    } catch (const UsageError &e) {
        return usageError(e.text);
    }
    CheckReport report;
    try {
        // Without --frames, lengths are given without frames (!a.frames). Without --fps, an empty
        // text is passed.
        report = CheckFiles(a.edls, a.fps.value_or(QString()), !a.frames, locale, a.choice);
        // Runs only after the whole report is built, so one file read as an EDL without event
        // lines fails the command even when the others were fine, and nothing reaches out.
        RequireEventLines(report);
        WarnUnusedSequenceChoice(a.choice, report.timelines, err);
        WarnUnusedMusicTracks(a.choice, report.timelines, err);
    } catch (const Error &e) {
        write(err, e.message() + u'\n');
        return kFailure;
    }
    if (a.json) {
        WriteCheckReportJson(report, out);
    } else
        write(out, reportText(report));
    return kSuccess;
}

} // namespace tarvello::cli
