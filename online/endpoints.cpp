/*
 * Collects the addresses of the online services: build-time defaults first, then environment
 * variables that override each one. The FTP account is never built in; it comes from two
 * environment variables or, when neither is set, from the first account file that can be opened.
 */
#include "online/endpoints.h"

#include "online/endpointdefaults.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tarvello {

Endpoints Endpoints::builtIn()
{
    Endpoints e;
    e.probeUrl = QString::fromUtf8(TARVELLO_DEFAULT_PROBE_URL);
    e.newsUrl = QString::fromUtf8(TARVELLO_DEFAULT_NEWS_URL);
    e.versionUrl = QString::fromUtf8(TARVELLO_DEFAULT_VERSION_URL);
    e.updateUrl = QString::fromUtf8(TARVELLO_DEFAULT_UPDATE_URL);
    e.ftpHost = QString::fromUtf8(TARVELLO_DEFAULT_FTP_HOST);
    return e;
}

void ParseFtpAccountFile(const QByteArray &text, QString &user, QString &password)
{
    // Splitting on LF and trimming also removes a CR, so files with CR LF line ends read the same.
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Only the first '=' separates, so "password=a=b" gives the password "a=b"; a later line
        // with the same key replaces an earlier one, and unknown keys are ignored.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QString value = QString::fromUtf8(line.mid(eq + 1).trimmed());
        if (key == "user")
            user = value;
        else if (key == "password")
            password = value;
    }
}

static void overrideFromEnv(QString &value, const char *name)
{
    // A variable set to an empty value still overrides, leaving that address empty.
    if (qEnvironmentVariableIsSet(name))
        value = qEnvironmentVariable(name);
}

Endpoints Endpoints::fromEnvironment()
{
    Endpoints e = builtIn();
    overrideFromEnv(e.probeUrl, "TARVELLO_PROBE_URL");
    overrideFromEnv(e.newsUrl, "TARVELLO_NEWS_URL");
    overrideFromEnv(e.versionUrl, "TARVELLO_VERSION_URL");
    overrideFromEnv(e.updateUrl, "TARVELLO_UPDATE_URL");
    overrideFromEnv(e.ftpHost, "TARVELLO_FTP_HOST");

    // Setting either variable takes both, the unset one as empty, and no account file is read.
    if (qEnvironmentVariableIsSet("TARVELLO_FTP_USER") ||
        qEnvironmentVariableIsSet("TARVELLO_FTP_PASSWORD")) {
        e.ftpUser = qEnvironmentVariable("TARVELLO_FTP_USER");
        e.ftpPassword = qEnvironmentVariable("TARVELLO_FTP_PASSWORD");
        return e;
    }
    // Only the first file that opens is read, even if it holds no account lines; a missing file
    // falls through to the next.
    for (const QString &path : ftpAccountFiles()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            ParseFtpAccountFile(file.readAll(), e.ftpUser, e.ftpPassword);
            break;
        }
    }
    return e;
}

QStringList Endpoints::ftpAccountFiles()
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {configHome + QStringLiteral("/tarvello/ftp.conf"), QStringLiteral("/etc/tarvello/ftp.conf")};
}

} // namespace tarvello
