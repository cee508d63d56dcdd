#pragma once

#include <QStringList>

#include <cstdio>

namespace tarvello::cli {

/// Exit statuses of tarvello-cli.
enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2 };

/// Runs tarvello-cli with its arguments (without the program name), writing to out and err.
int Run(const QStringList &arguments, std::FILE *out, std::FILE *err);

} // namespace tarvello::cli
