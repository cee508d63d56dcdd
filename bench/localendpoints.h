#pragma once

#include <QtGlobal>

namespace tarvello::bench {

/// Points every online endpoint at 127.0.0.1 (port 9 is closed) before a window is made, so a benchmark
/// never contacts another address: the window's connectivity probe would otherwise look up the public
/// site, and its waits would be measured too. Children started afterwards inherit the setting.
inline void UseLocalEndpoints()
{
    qputenv("TARVELLO_PROBE_URL", "http://127.0.0.1:9/");
    qputenv("TARVELLO_NEWS_URL", "http://127.0.0.1:9/Tarvello/info.txt");
    qputenv("TARVELLO_VERSION_URL", "http://127.0.0.1:9/Tarvello/ver.txt");
    qputenv("TARVELLO_UPDATE_URL", "http://127.0.0.1:9/Tarvello/update/Update.rar");
    qputenv("TARVELLO_FTP_HOST", "127.0.0.1:9");
    qputenv("TARVELLO_FTP_USER", "");
    qputenv("TARVELLO_FTP_PASSWORD", "");
}

} // namespace tarvello::bench
