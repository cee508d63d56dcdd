#pragma once

#include <QByteArray>
#include <QDebug>
#include <QProcess>
#include <QStringList>

/// Runs a program to its end and returns its standard output; a failure is logged with its error output.
inline QByteArray run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qWarning() << program << args << process.readAllStandardError();
    return process.readAllStandardOutput();
}
