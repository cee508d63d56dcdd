#pragma once

// Runs tarvello-cli in the test's own process with temporary files for standard output and error, for
// the tests of every command.

#include "cli/climain.h"

#include <QByteArray>
#include <QStringList>

#include <cstdio>

namespace clitest {

struct CliRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

/// Everything written to stream, read from its start.
inline QByteArray contents(std::FILE *stream)
{
    std::fflush(stream);
    std::rewind(stream);
    QByteArray bytes;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, stream))
        bytes.append(buffer, qsizetype(n));
    return bytes;
}

/// tarvello::cli::Run with args (without the program name) and the lister, its status and output.
inline CliRun runCli(const QStringList &args, const tarvello::cli::EdlLister &lister = {})
{
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    CliRun run;
    run.status = tarvello::cli::Run(args, out, err, lister);
    run.out = contents(out);
    run.err = contents(err);
    std::fclose(out);
    std::fclose(err);
    return run;
}

} // namespace clitest
