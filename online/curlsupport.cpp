#include "online/curlsupport.h"

#include <cstring>

namespace tarvello {

void EnsureCurlInitialized()
{
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

CurlEasy NewCurlEasy(const char *protocols)
{
    EnsureCurlInitialized();
    CurlEasy easy(curl_easy_init());
    if (!easy)
        return easy;
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_PROXY, ""); // direct connections, whatever *_proxy says
    curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    return easy;
}

QString CurlErrorText(CURLcode code, const char *errorBuffer)
{
    if (errorBuffer && std::strlen(errorBuffer) > 0)
        return QString::fromLocal8Bit(errorBuffer).trimmed();
    return QString::fromLatin1(curl_easy_strerror(code));
}

} // namespace tarvello
