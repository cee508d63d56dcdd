#pragma once

#include "check/edlcheck.h"

#include <cstdio>

namespace tarvello::cli {

/// Writes the check report to out as one indented UTF-8 JSON object, a piece at a time, without building
/// the document first: {"corrected", "events", "files", "findings", "fps", "listed", "totals"} (each
/// file with "events", "file", "format" (CheckedFileFormat), "fps", "listed" and "warnings"; "fps" as
/// CheckReport::fps()), every object's keys in alphabetical order, four spaces a level, strings escaped
/// as QJsonDocument escapes them, so the bytes equal QJsonDocument::toJson(Indented) of the same objects. A
/// "file" key is added to each finding and corrected row only when the report covers more than one file.
void WriteCheckReportJson(const CheckReport &report, std::FILE *out);

} // namespace tarvello::cli
