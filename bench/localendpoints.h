#pragma once

#include <QByteArray>
#include <QList>

namespace tarvello::bench {

/// Points every online endpoint at 127.0.0.1 (port 9 is closed) before a window is made, so a benchmark
/// never contacts another address: the window's connectivity probe would otherwise look up the public
/// site, and its waits would be measured too. Children started afterwards inherit the setting. The
/// settings are those of scripts/local-endpoints.env, "NAME=value" joined by commas (bench/CMakeLists.txt).
inline void UseLocalEndpoints()
{
    for (const QByteArray &setting : QByteArray(TARVELLO_LOCAL_ENDPOINTS).split(',')) {
        const qsizetype equals = setting.indexOf('=');
        qputenv(setting.first(equals).constData(), setting.sliced(equals + 1));
    }
}

} // namespace tarvello::bench
