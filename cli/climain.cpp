#include "cli/climain.h"

#include "conversion/cleanup.h"
#include "conversion/cuetable.h"
#include "conversion/edlfile.h"
#include "conversion/errors.h"
#include "conversion/eventlisting.h"
#include "export/commatext.h"

#include <QLocale>

#include <functional>

namespace tarvello::cli {

namespace {

const char kUsageText[] =
    "Usage:\n"
    "  tarvello-cli list EDL                     the music events of the EDL, one line each\n"
    "  tarvello-cli cues EDL [--fps TEXT] [--frames]\n"
    "                                            the cue table as comma text; --fps is read with the\n"
    "                                            locale's decimal separator (default 25); --frames shows\n"
    "                                            durations as full timecodes instead of minutes:seconds\n"
    "  tarvello-cli --help | --version\n";

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

/// The arguments of one command: the EDL, then options. Options with a value take the next argument.
struct Arguments
{
    QString edl;
    QString fps = QStringLiteral("25");
    bool frames = false;
};

class UsageError
{
public:
    QString text;
};

Arguments parse(const QStringList &args, bool acceptsCueOptions)
{
    Arguments parsed;
    bool haveEdl = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (acceptsCueOptions && a == u"--fps") {
            if (i + 1 >= args.size())
                throw UsageError{QStringLiteral("--fps needs a value")};
            parsed.fps = args[++i];
        } else if (acceptsCueOptions && a == u"--frames") {
            parsed.frames = true;
        } else if (a.startsWith(u"--") || haveEdl) {
            throw UsageError{QStringLiteral("unexpected argument: ") + a};
        } else {
            parsed.edl = a;
            haveEdl = true;
        }
    }
    if (!haveEdl)
        throw UsageError{QStringLiteral("missing EDL file")};
    return parsed;
}

/// Read, clean and list an EDL as the open command does. Throws Error.
QStringList listing(const QString &edl, std::FILE *err)
{
    QString text = ReadEdlText(edl);
    CleanEdlText(text);
    const EventListingResult listed = BuildEventListingFromText(text);
    if (listed.failed)
        write(err, QStringLiteral("Error: Falsche Format\n"));
    return listed.lines;
}

int listCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const Arguments a = parse(args, false);
    for (const QString &line : listing(a.edl, err))
        write(out, line + u'\n');
    return kSuccess;
}

int cuesCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const Arguments a = parse(args, true);
    const CueComputation cues = ComputeCueTable(listing(a.edl, err), a.fps, !a.frames, QLocale::system());
    for (const CueRow &row : cues.rows)
        write(out, CommaText(row.fields) + u'\n');
    if (cues.failed()) {
        write(err, cues.error + u'\n');
        return kFailure;
    }
    return kSuccess;
}

} // namespace

int Run(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    using Command = std::function<int(const QStringList &, std::FILE *, std::FILE *)>;
    const QList<std::pair<QString, Command>> commands = {
        {QStringLiteral("list"), listCommand},
        {QStringLiteral("cues"), cuesCommand},
    };
    if (arguments.isEmpty()) {
        write(err, QString::fromLatin1(kUsageText));
        return kUsage;
    }
    const QString &name = arguments.first();
    if (name == u"--help" || name == u"-h") {
        write(out, QString::fromLatin1(kUsageText));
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
            write(err, QStringLiteral("tarvello-cli: ") + e.text + u'\n' + QString::fromLatin1(kUsageText));
            return kUsage;
        } catch (const Error &e) {
            write(err, e.message() + u'\n');
            return kFailure;
        }
    }
    write(err, QStringLiteral("tarvello-cli: unknown command: ") + name + u'\n' + QString::fromLatin1(kUsageText));
    return kUsage;
}

} // namespace tarvello::cli
