#include "widgets/desktopopen.h"

#include <QPointer>
#include <QProcess>

QProcess *OpenFileWithDesktop(const QString &path, QObject *context,
                              std::function<void(const QString &reason)> onFailure, const QString &program)
{
    // No parent: a process object with a parent is killed when the parent goes, and some openers run
    // the spreadsheet program in their own process. The object deletes itself when the opener ends.
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::MergedChannels);
    QPointer<QObject> alive(context);
    auto report = [alive, onFailure](const QString &reason) {
        if (alive && onFailure)
            onFailure(reason);
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         report(process->errorString());
                         process->deleteLater();
                     });
    QObject::connect(
        process, &QProcess::finished, process, [process, report](int exitCode, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || exitCode != 0) {
                const QString said = QString::fromLocal8Bit(process->readAll()).trimmed();
                report(said.isEmpty()
                           ? QStringLiteral("%1 endete mit Status %2").arg(process->program()).arg(exitCode)
                           : said);
            }
            process->deleteLater();
        });
    process->start(program, {path});
    return process;
}
