#pragma once

#include <QStringList>

#include <cstdio>

namespace tarvello::cli {

/// Usage lines of the catalogue command, for tarvello-cli's help.
extern const char kCatalogueUsage[];

/// tarvello-cli catalogue import FILE [--catalogue CAT] | catalogue export FILE [--catalogue CAT]
/// [--csv-separator SEP]: reads a library's metadata (text or XLSX) into the works catalogue, all or
/// nothing, or writes the catalogue (XLSX when FILE ends in .xlsx, else text). Returns the exit status;
/// throws UsageError for bad arguments (also for an export over the catalogue itself) and Error when a
/// file cannot be read.
int CatalogueCommand(const QStringList &args, std::FILE *out, std::FILE *err);

} // namespace tarvello::cli
