/*
 * Prepares libcurl once per process, makes easy handles with the settings all transfers share, and
 * turns libcurl result codes into German sentences for the user. CurlErrorText() reads the last
 * address and the connect time from a finished handle and passes them to NetworkErrorText(), which
 * picks the sentence by code and fills in host, port or scheme.
 */
#include "online/curlsupport.h"

#include <QUrl>

namespace tarvello {

void EnsureCurlInitialized()
{
    // A function-local static is initialised exactly once, even when several threads reach it
    // first at the same time, so curl_global_init runs once per process.
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

CurlEasy NewCurlEasy(const char *protocols)
{
    // Callers need not initialise libcurl themselves before asking for a handle.
    EnsureCurlInitialized();
    CurlEasy easy(curl_easy_init());
    // If curl_easy_init fails, the empty handle is returned without settings; callers test it and
    // report OutOfMemoryText().
    if (!easy)
        return easy;
    // Handles run on worker threads, where libcurl must not rely on signals.
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_PROXY, ""); // direct connections, whatever *_proxy says
    curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, protocols);
    // Limiting redirects to the same list keeps a redirect from switching to another protocol.
    curl_easy_setopt(easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    return easy;
}

namespace {

// Used only when the address gives no port; any scheme other than https or ftp, an empty one
// included, counts as 80.
int DefaultPort(const QString &scheme)
{
    if (scheme == u"https")
        return 443;
    if (scheme == u"ftp")
        return 21;
    return 80;
}

} // namespace

QString NetworkErrorText(CURLcode code, const QString &url, bool connected)
{
    const QUrl address(url);
    const QString host = address.host();
    const int port = address.port(DefaultPort(address.scheme()));
    // " name" after "Server", so that a sentence still reads when the address has no host.
    const QString server = host.isEmpty() ? QString() : u' ' + host;
    const QString noConnection = host.isEmpty()
                                     ? QStringLiteral("Keine Verbindung zum Server")
                                     : QStringLiteral("Keine Verbindung zu %1, Port %2").arg(host).arg(port);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Servername \u201E%1\u201C l\u00E4sst sich nicht aufl\u00F6sen: der Server "
                              "ist unbekannt "
                              "oder das Internet nicht erreichbar.")
            .arg(host);
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Der Name des Proxy-Servers l\u00E4sst sich nicht aufl\u00F6sen.");
    case CURLE_COULDNT_CONNECT:
        return noConnection +
               QStringLiteral(": der Server ist nicht erreichbar oder nimmt keine Verbindung an.");
    case CURLE_OPERATION_TIMEDOUT:
        // Before a connection stood, a time-out means the server was not reached; afterwards it
        // means the server fell silent.
        if (!connected)
            return noConnection + QStringLiteral(": Zeit\u00FCberschreitung beim Verbindungsaufbau.");
        return QStringLiteral("Zeit\u00FCberschreitung: der Server%1 hat nicht rechtzeitig geantwortet.")
            .arg(server);
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Der Server%1 hat die Verbindung ohne Antwort geschlossen.").arg(server);
    case CURLE_SEND_ERROR:
        return QStringLiteral("Die Verbindung zum Server%1 brach beim Senden ab.").arg(server);
    case CURLE_RECV_ERROR:
        return QStringLiteral("Die Verbindung zum Server%1 brach beim Empfangen ab.").arg(server);
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Die \u00DCbertragung vom Server%1 brach vor dem Ende ab.").arg(server);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
        return QStringLiteral("Der Server%1 hat unverst\u00E4ndlich geantwortet.").arg(server);
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_PRET_FAILED:
        return QStringLiteral("Die Datenverbindung zum Server%1 l\u00E4sst sich nicht aufbauen.").arg(server);
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return QStringLiteral(
                   "Der Server%1 hat die Anmeldung abgelehnt: Benutzername oder Passwort stimmen nicht.")
            .arg(server);
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Der Server%1 verweigert den Zugriff.").arg(server);
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_COULDNT_SET_TYPE:
        return QStringLiteral("Der Server%1 hat einen Befehl abgelehnt.").arg(server);
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("Der Server%1 hat das Hochladen abgelehnt.").arg(server);
    case CURLE_REMOTE_DISK_FULL:
        return QStringLiteral("Auf dem Server%1 ist kein Speicherplatz mehr frei.").arg(server);
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("Die Datei wurde auf dem Server%1 nicht gefunden.").arg(server);
    case CURLE_HTTP_RETURNED_ERROR:
        return QStringLiteral("Der Server%1 meldet einen Fehler.").arg(server);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("Das Zertifikat des Servers%1 l\u00E4sst sich nicht best\u00E4tigen.")
            .arg(server);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CLIENTCERT:
        return QStringLiteral("Die gesicherte Verbindung zum Server%1 l\u00E4sst sich nicht aufbauen.")
            .arg(server);
    // The scheme is taken from the address as written, so the sentence names what the user
    // entered.
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Die Adresse verwendet das Protokoll \u201E%1\u201C, das das Programm nicht "
                              "unterst\u00FCtzt.")
            .arg(address.scheme());
    case CURLE_URL_MALFORMAT:
        // The whole address is quoted, because a malformed one may have no usable host.
        return QStringLiteral("Die Adresse \u201E%1\u201C ist ung\u00FCltig.").arg(url);
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("Der Server%1 leitet zu oft weiter.").arg(server);
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Die \u00DCbertragung wurde abgebrochen.");
    case CURLE_OUT_OF_MEMORY:
        // Shares the text with failures that happen before a transfer begins.
        return OutOfMemoryText();
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral(
                   "Die Antwort des Servers%1 ist fehlerhaft verpackt und l\u00E4sst sich nicht lesen.")
            .arg(server);
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("Die Antwort des Servers%1 ist zu gro\u00DF.").arg(server);
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Die empfangenen Daten lassen sich nicht speichern.");
    case CURLE_READ_ERROR:
        return QStringLiteral("Die zu sendenden Daten lassen sich nicht lesen.");
    // Codes without a sentence of their own keep their number in the text, so the failure can
    // still be told apart.
    default:
        return QStringLiteral("Die \u00DCbertragung mit dem Server%1 ist fehlgeschlagen (Fehler %2 der "
                              "Netzwerkbibliothek).")
            .arg(server)
            .arg(int(code));
    }
}

QString CurlErrorText(CURLcode code, CURL *handle)
{
    // If libcurl has no effective address, url stays null and the sentences are formed without a
    // host.
    const char *url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
    // A connection stood when libcurl got as far as the server's address and port.
    curl_off_t connectTime = 0;
    // Stays 0 when no connection was made or the query fails, which counts as not connected.
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime);
    return NetworkErrorText(code, url ? QString::fromUtf8(url) : QString(), connectTime > 0);
}

QString OutOfMemoryText()
{
    return QStringLiteral("Nicht gen\u00FCgend Arbeitsspeicher.");
}

} // namespace tarvello
