#pragma once

#include "edl/eventlisting.h"

#include <QStringList>

#include <cstdio>
#include <functional>

namespace tarvello::cli {

/// Exit statuses of tarvello-cli.
enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2 };

/// Reads, cleans and lists one EDL file, as ListEdlFile does.
using EdlLister = std::function<EventListingResult(const QString &path)>;

/// Runs tarvello-cli with its arguments (without the program name), writing to out and err. The EDL is
/// listed by `lister` (ListEdlFile when empty). A listing that an error broke off ends every command with
/// status kFailure; `list` prints the lines found before it.
int Run(const QStringList &arguments, std::FILE *out, std::FILE *err, const EdlLister &lister = {});

} // namespace tarvello::cli
