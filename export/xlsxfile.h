#pragma once

#include <QString>

#include <xlsxwriter.h>

#include <functional>

namespace tarvello {

/// Closes a libxlsxwriter workbook, which writes its file, and frees it. Returns the library's reason
/// for a failure (with the system's in parentheses when it gave one), empty on success.
QString CloseWorkbook(lxw_workbook *book);

/// Saves a file that a library writes by name (libxlsxwriter): a hidden temporary file is made beside
/// path (".NAME.XXXXXX", with the permissions a new file gets under the umask), `write` fills it by its
/// name and returns false, setting *reason, to give up; only then is it renamed over path, so a failure
/// keeps an earlier file. The temporary file is removed on every failure, also when `write` throws
/// (the exception goes on). Returns false with the reason in *reason when path was not written.
bool WriteFileReplacing(const QString &path,
                        const std::function<bool(const QString &temporaryPath, QString *reason)> &write,
                        QString *reason);

} // namespace tarvello
