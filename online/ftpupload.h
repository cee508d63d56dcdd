#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tarvello {

class FtpUploadJob;

/// Appends data to a file on an FTP server, on a worker thread (libcurl). One upload at a time.
///
/// Session: IPv4, login with the given account, "CWD /", TYPE A, passive mode, "APPE name".
/// A silence longer than the read time-out fails the upload.
class FtpUploader : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultReadTimeoutMs = 60000;

    using Finished = std::function<void(bool ok, const QString &error)>;

    explicit FtpUploader(int readTimeoutMs = kDefaultReadTimeoutMs, QObject *parent = nullptr);
    /// Aborts a running upload without waiting long for its worker; its handler does not run.
    ~FtpUploader() override;

    /// Appends `data` to `/remoteName` on `host` ("host" or "host:port", port 21 by default).
    /// `done` runs on this object's thread while `context` is alive; `error` is the failure's text.
    /// Returns false (and does nothing) while another upload runs.
    bool append(const QString &host, const QString &user, const QString &password, const QString &remoteName,
                const QByteArray &data, QObject *context, Finished done);

    bool busy() const { return fJob != nullptr; }

private:
    friend class FtpUploadJob;
    void finished();

    int fReadTimeoutMs;
    std::shared_ptr<FtpUploadJob> fJob;
};

} // namespace tarvello
