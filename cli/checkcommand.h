#pragma once

#include <QStringList>

#include <cstdio>

namespace tarvello::cli {

/// Usage lines of "check" for the help text.
extern const char kCheckUsage[];

/// tarvello-cli check EDL... [--fps TEXT] [--frames] [--json]: the check report of the EDLs as readable
/// text, or with --json as one UTF-8 JSON object. Returns 0 when the EDLs were read (whatever was found),
/// 1 when one could not be read, 2 for a usage error (also a frame rate that is no usable number).
int CheckCommand(const QStringList &args, std::FILE *out, std::FILE *err);

} // namespace tarvello::cli
