#pragma once

#include <QString>
#include <QStringList>

namespace tarvello {

/// The network addresses of the online services and the contact account.
///
/// Defaults are fixed at build time (CMake cache values on reserved test domains, so an
/// unconfigured build never talks to a stranger's server). Each one can be overridden at run time
/// by an environment variable. The FTP account is never built in: it comes from the environment
/// or from a file the distributor installs (see fromEnvironment()).
struct Endpoints
{
    QString probeUrl;    ///< HEAD target of the connectivity probe (TARVELLO_PROBE_URL)
    QString newsUrl;     ///< news text of the ticker (TARVELLO_NEWS_URL)
    QString versionUrl;  ///< published version text (TARVELLO_VERSION_URL)
    QString updateUrl;   ///< update archive (TARVELLO_UPDATE_URL)
    QString ftpHost;     ///< contact FTP server, "host" or "host:port" (TARVELLO_FTP_HOST)
    QString ftpUser;     ///< contact account name; empty when not configured
    QString ftpPassword; ///< contact account password; empty when not configured

    /// True when both the account name and the password are known.
    bool hasFtpAccount() const { return !ftpUser.isEmpty() && !ftpPassword.isEmpty(); }

    /// The build-time defaults without any override and without an FTP account.
    static Endpoints builtIn();

    /// builtIn() with the environment's overrides applied. The FTP account is taken from
    /// TARVELLO_FTP_USER / TARVELLO_FTP_PASSWORD when either variable is set (even to an empty
    /// value, which means "no account"); otherwise from the first readable file of
    /// $XDG_CONFIG_HOME/tarvello/ftp.conf (default ~/.config/tarvello/ftp.conf) and
    /// /etc/tarvello/ftp.conf, which hold the lines "user=NAME" and "password=SECRET".
    static Endpoints fromEnvironment();

    /// The account files fromEnvironment() tries, in order, with $XDG_CONFIG_HOME resolved.
    static QStringList ftpAccountFiles();
};

/// Reads "user=" and "password=" lines of an account file's text into user and password.
/// Blank lines and lines starting with '#' are skipped; surrounding blanks of a value are removed.
void ParseFtpAccountFile(const QByteArray &text, QString &user, QString &password);

} // namespace tarvello
