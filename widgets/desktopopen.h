#pragma once

#include <QString>

#include <functional>

class QObject;
class QProcess;

/// Hands a local file to the desktop's opener program (xdg-open) and watches it: when the opener cannot
/// be started or ends with a failure status (no program for the file type, for example), `onFailure`
/// gets the reason on the main thread, as long as `context` is alive. Returns at once: the opener may
/// run as long as the program it starts, and is never stopped by this program, not even at exit.
/// Returns the opener's process object, which deletes itself once the opener has ended.
QProcess *OpenFileWithDesktop(const QString &path, QObject *context,
                              std::function<void(const QString &reason)> onFailure,
                              const QString &program = QStringLiteral("xdg-open"));
