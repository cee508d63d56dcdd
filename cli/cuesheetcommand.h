#pragma once

#include <QStringList>

#include <cstdio>

namespace tarvello::cli {

/// Usage lines of the cuesheet command, for tarvello-cli's help.
extern const char kCueSheetUsage[];

/// tarvello-cli cuesheet EDL... [--fps TEXT] [--frames] [--media DIR]... [--catalogue FILE] [--csv PATH]
/// [--xlsx PATH] [--pdf PATH] [--json]: the cue sheet of the EDLs' corrected list, its works data from
/// the catalogue (filled first from the tags of the media folders' files). Returns the exit status;
/// throws UsageError for bad arguments and Error when an EDL or the catalogue cannot be read.
int CueSheetCommand(const QStringList &args, std::FILE *out, std::FILE *err);

} // namespace tarvello::cli
