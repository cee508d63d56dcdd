#pragma once

#include <QString>

#include <curl/curl.h>

#include <memory>

namespace tarvello {

/// Initialises libcurl once per process, before the first handle is made (safe from any thread).
void EnsureCurlInitialized();

struct CurlEasyDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlSlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

/// A new easy handle with the settings every transfer of the program shares: no signals (worker
/// threads), no proxy, only the protocols in `protocols` ("http,https" or "ftp"), also after redirects.
CurlEasy NewCurlEasy(const char *protocols);

/// The failure of a transfer as a German sentence for the user, chosen by libcurl's result code (its
/// own texts are English). `url` is the address that failed; the sentence names its host, and its port
/// where the connection is the question. `connected`: a connection to the server stood, so a time-out
/// means the server fell silent rather than that it could not be reached.
/// Example: "Keine Verbindung zu 127.0.0.1, Port 9: der Server nimmt keine Verbindung an."
QString NetworkErrorText(CURLcode code, const QString &url, bool connected);

/// NetworkErrorText for the transfer that `handle` has just ended with `code` (the address it last
/// tried, after redirects).
QString CurlErrorText(CURLcode code, CURL *handle);

/// "Nicht genügend Arbeitsspeicher.": a transfer that could not even begin.
QString OutOfMemoryText();

} // namespace tarvello
