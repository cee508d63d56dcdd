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

/// The text of a failed transfer: libcurl's detailed message when it wrote one, else its code's text.
/// Example: "Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server".
QString CurlErrorText(CURLcode code, const char *errorBuffer);

} // namespace tarvello
