#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tarvello {

/// A failure whose message goes to the user as it stands ("Cannot open file ...", "Division by zero").
/// Commands throw it; the window's command wrapper or the CLI shows message().
class Error : public std::exception
{
public:
    explicit Error(QString message) : fMessage(std::move(message)), fUtf8(fMessage.toUtf8()) {}
    const QString &message() const noexcept { return fMessage; }
    const char *what() const noexcept override { return fUtf8.constData(); }

private:
    QString fMessage;
    QByteArray fUtf8;
};

} // namespace tarvello
