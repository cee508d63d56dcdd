#pragma once

#include "base/errors.h"

#include <QString>

#include <functional>

/// The message of the Error that read throws, or "(no error)" when it throws none.
inline QString errorOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const tarvello::Error &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}
