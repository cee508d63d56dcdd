#pragma once

#include <QString>

namespace tarvello::cli {

/// Thrown by a command whose arguments make no sense; tarvello-cli prints the text and the usage and
/// exits with status 2.
class UsageError
{
public:
    QString text;
};

} // namespace tarvello::cli
