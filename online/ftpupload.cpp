#include "online/ftpupload.h"

#include "online/curlsupport.h"
#include "online/workerlink.h"

#include <QUrl>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace tarvello {

/// One upload on a thread of its own. It reports through its link; an uploader that goes away cuts the
/// link and never waits for the thread, which frees the job itself when libcurl lets it return.
class FtpUploadJob : public std::enable_shared_from_this<FtpUploadJob>
{
public:
    explicit FtpUploadJob(FtpUploader *uploader)
        : owner(uploader), link(std::make_shared<WorkerLink>(uploader))
    {
    }

    void start()
    {
        std::thread([self = shared_from_this()] { self->run(); }).detach();
    }

    QByteArray url;
    QByteArray user;
    QByteArray password;
    QByteArray data;
    int readTimeoutMs = 0;
    QPointer<QObject> context;
    FtpUploader::Finished done;
    FtpUploader *owner = nullptr;
    std::shared_ptr<WorkerLink> link;

    std::atomic_bool abort{false};
    bool ok = false;
    QString error;

private:
    void run()
    {
        perform();
        link->post([o = owner] { o->finished(); });
        link->markEnded();
    }

    void perform()
    {
        CurlEasy easy = NewCurlEasy("ftp");
        if (!easy) {
            error = OutOfMemoryText();
            return;
        }
        CURL *h = easy.get();
        CurlSlist quote(curl_slist_append(nullptr, "CWD /"));
        // The data already has CR LF line ends, the form text takes on the wire in ASCII mode. libcurl's
        // own ASCII mode would turn each LF into CR LF once more, so it transfers the bytes as they are
        // and the server is switched to ASCII just before the transfer, after libcurl's own TYPE I.
        CurlSlist prequote(curl_slist_append(nullptr, "TYPE A"));
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(h, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
        curl_easy_setopt(h, CURLOPT_QUOTE, quote.get());
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_APPEND, 1L);
        curl_easy_setopt(h, CURLOPT_PREQUOTE, prequote.get());
        curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 0L); // plain PASV, as every passive server knows it
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &FtpUploadJob::read);
        curl_easy_setopt(h, CURLOPT_READDATA, this);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((readTimeoutMs + 999) / 1000));
        // The speed limit covers data only; a server that stops answering commands is bounded here,
        // else libcurl waits two minutes for each reply.
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((readTimeoutMs + 999) / 1000));
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &FtpUploadJob::progress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        const CURLcode code = curl_easy_perform(h);
        ok = code == CURLE_OK;
        if (!ok)
            error = CurlErrorText(code, h);
        // The account must not outlive the transfer in memory longer than needed.
        password.fill('\0');
    }

    static size_t read(char *buffer, size_t size, size_t count, void *self)
    {
        auto *job = static_cast<FtpUploadJob *>(self);
        const size_t n = std::min(size * count, static_cast<size_t>(job->data.size() - job->sent));
        std::memcpy(buffer, job->data.constData() + job->sent, n);
        job->sent += static_cast<qsizetype>(n);
        return n;
    }

    static int progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<FtpUploadJob *>(self)->abort.load() ? 1 : 0;
    }

    qsizetype sent = 0;
};

FtpUploader::FtpUploader(int readTimeoutMs, QObject *parent) : QObject(parent), fReadTimeoutMs(readTimeoutMs)
{
}

FtpUploader::~FtpUploader()
{
    // A job stuck where no abort reaches (a name lookup that never answers) must not hold up the end.
    if (fJob) {
        fJob->abort = true;
        fJob->link->cut();
        fJob->link->waitEnded(kWorkerStopWait);
    }
}

bool FtpUploader::append(const QString &host, const QString &user, const QString &password,
                         const QString &remoteName, const QByteArray &data, QObject *context, Finished done)
{
    if (fJob)
        return false;
    auto job = std::make_shared<FtpUploadJob>(this);
    // The host comes from a setting; QUrl keeps a stray "/" or "@" in it from changing the path or account.
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    const qsizetype colon = host.lastIndexOf(u':');
    bool portOk = false;
    const int port = colon > 0 ? host.mid(colon + 1).toInt(&portOk) : 0;
    url.setHost(portOk ? host.left(colon) : host);
    if (portOk)
        url.setPort(port);
    url.setPath(u'/' + remoteName);
    job->url = url.toEncoded();
    job->user = user.toUtf8();
    job->password = password.toUtf8();
    job->data = data;
    job->readTimeoutMs = fReadTimeoutMs;
    job->context = context;
    job->done = std::move(done);
    fJob = job;
    job->start();
    return true;
}

void FtpUploader::finished()
{
    const std::shared_ptr<FtpUploadJob> job = std::move(fJob);
    fJob.reset();
    if (job && job->context && job->done)
        job->done(job->ok, job->error);
}

} // namespace tarvello
