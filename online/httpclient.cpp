#include "online/httpclient.h"

#include "online/curlsupport.h"
#include "online/responsetext.h"

#include <QDeadlineTimer>
#include <QSaveFile>
#include <QThread>

#include <atomic>
#include <mutex>

namespace tarvello {

namespace {

/// The cookie store shared by all requests of one client; libcurl calls the locks from the workers.
struct CookieShare
{
    CURLSH *share = nullptr;
    std::mutex locks[CURL_LOCK_DATA_LAST];

    CookieShare()
    {
        EnsureCurlInitialized();
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~CookieShare() { curl_share_cleanup(share); }

    static void lock(CURL *, curl_lock_data data, curl_lock_access, void *self)
    {
        static_cast<CookieShare *>(self)->locks[data].lock();
    }
    static void unlock(CURL *, curl_lock_data data, void *self)
    {
        static_cast<CookieShare *>(self)->locks[data].unlock();
    }
};

bool IsSuccess(long status)
{
    return status >= 200 && status < 300;
}

} // namespace

struct HttpClient::Request
{
    QString url;
    QString fileName; ///< empty: a text request
    qint64 maxBytes = 0;
    QPointer<QObject> context;
    TextHandler onText;
    DoneHandler onDone;
    ErrorHandler onError;
};

/// One GET on its own thread. Everything it reports goes to the client by queued calls.
class HttpTransfer : public QThread
{
public:
    HttpTransfer(HttpClient *client, quint64 id, std::unique_ptr<HttpClient::Request> request, CURLSH *share)
        : fClient(client), fId(id), fRequest(std::move(request)), fShare(share)
    {
    }

    HttpClient::Request &request() { return *fRequest; }

    std::atomic_bool abort{false};
    bool cancelled = false; ///< main thread only
    bool began = false;     ///< main thread only: WorkBegin was emitted

    // Results, read by the main thread after the worker has ended.
    bool ok = false;
    QString error;
    QByteArray body;
    QByteArray contentType;

protected:
    void run() override
    {
        perform();
        QMetaObject::invokeMethod(fClient, [c = fClient, id = fId] { c->finished(id); }, Qt::QueuedConnection);
    }

private:
    void perform()
    {
        CurlEasy easy = NewCurlEasy("http,https");
        if (!easy) {
            error = QStringLiteral("Out of memory");
            return;
        }
        CURL *h = easy.get();
        fHandle = h;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        const QByteArray url = fRequest->url.toUtf8();
        const HttpClient::Limits &limits = fClient->limits();
        CurlSlist headers(curl_slist_append(nullptr, (QByteArray("Accept: ") + HttpClient::kAccept).constData()));

        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(HttpClient::kMaxRedirects));
        curl_easy_setopt(h, CURLOPT_USERAGENT, HttpClient::kUserAgent);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(h, CURLOPT_SHARE, fShare);
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, ""); // cookie engine on, nothing read from disk
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(fRequest->maxBytes));
        if (limits.inactivityMs > 0) {
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((limits.inactivityMs + 999) / 1000));
        }
        if (limits.connectTimeoutMs > 0)
            curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
        if (fRequest->fileName.isEmpty() && limits.textTotalMs > 0)
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.textTotalMs));
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);

        const CURLcode code = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        const char *type = nullptr;
        curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type);
        contentType = type ? QByteArray(type) : QByteArray();

        // A redirect loop ends on a redirect status like any other non-success answer: the user sees
        // its status line rather than the transfer's count of redirects.
        if ((code == CURLE_OK || code == CURLE_TOO_MANY_REDIRECTS) && !IsSuccess(status)) {
            error = fStatusLine.isEmpty() ? QStringLiteral("HTTP status %1").arg(status) : QString::fromLatin1(fStatusLine);
        } else if (fTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            error = QStringLiteral("Die Antwort des Servers ist größer als %1 Bytes.").arg(fRequest->maxBytes);
        } else if (!fWriteError.isEmpty()) {
            error = fWriteError;
        } else if (code != CURLE_OK) {
            error = CurlErrorText(code, errorBuffer);
        } else {
            announceBegin(); // a success without body still has a beginning and an end
            ok = finishSink();
        }
        flushWork(true);
        if (!ok && fFile)
            fFile->cancelWriting();
        fFile.reset();
        fHandle = nullptr;
    }

    static size_t onHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<HttpTransfer *>(self);
        const QByteArray line(data, static_cast<qsizetype>(size * count));
        if (line.startsWith("HTTP/"))
            t->fStatusLine = line.trimmed();
        return size * count;
    }

    static size_t onBody(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<HttpTransfer *>(self);
        const size_t n = size * count;
        long status = 0;
        curl_easy_getinfo(t->fHandle, CURLINFO_RESPONSE_CODE, &status);
        if (!IsSuccess(status))
            return n; // an error page is not the resource; it is not kept
        t->announceBegin();
        if (t->fReceived + static_cast<qint64>(n) > t->fRequest->maxBytes) {
            t->fTooLarge = true;
            return 0;
        }
        if (!t->write(data, static_cast<qint64>(n)))
            return 0;
        t->fReceived += static_cast<qint64>(n);
        t->flushWork(false);
        return n;
    }

    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<HttpTransfer *>(self)->abort.load() ? 1 : 0;
    }

    void announceBegin()
    {
        if (fAnnounced)
            return;
        fAnnounced = true;
        curl_off_t length = -1;
        curl_easy_getinfo(fHandle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        const qint64 max = length > 0 ? static_cast<qint64>(length) : 0;
        QMetaObject::invokeMethod(fClient, [c = fClient, id = fId, max] { c->postBegin(id, max); },
                                  Qt::QueuedConnection);
        fLastWork.setRemainingTime(0);
    }

    /// Reports the byte count at most every 50 ms, and always at the end.
    void flushWork(bool last)
    {
        if (!fAnnounced || fReceived == fReported || (!last && !fLastWork.hasExpired()))
            return;
        fReported = fReceived;
        fLastWork.setRemainingTime(50);
        QMetaObject::invokeMethod(fClient, [c = fClient, id = fId, n = fReceived] { c->postWork(id, n); },
                                  Qt::QueuedConnection);
    }

    bool openFile()
    {
        if (fFile)
            return true;
        fFile = std::make_unique<QSaveFile>(fRequest->fileName);
        if (!fFile->open(QIODevice::WriteOnly)) {
            fWriteError = QStringLiteral("Cannot create file \"%1\". %2").arg(fRequest->fileName, fFile->errorString());
            return false;
        }
        return true;
    }

    bool write(const char *data, qint64 n)
    {
        if (fRequest->fileName.isEmpty()) {
            body.append(data, n);
            return true;
        }
        if (!openFile())
            return false;
        if (fFile->write(data, n) != n) {
            fWriteError = QStringLiteral("Cannot write file \"%1\". %2").arg(fRequest->fileName, fFile->errorString());
            return false;
        }
        return true;
    }

    bool finishSink()
    {
        if (fRequest->fileName.isEmpty())
            return true;
        if (!openFile()) {
            error = fWriteError;
            return false;
        }
        if (!fFile->commit()) {
            error = QStringLiteral("Cannot create file \"%1\". %2").arg(fRequest->fileName, fFile->errorString());
            fFile.reset();
            return false;
        }
        return true;
    }

    HttpClient *fClient;
    quint64 fId;
    std::unique_ptr<HttpClient::Request> fRequest;
    CURLSH *fShare;
    CURL *fHandle = nullptr;
    QByteArray fStatusLine;
    std::unique_ptr<QSaveFile> fFile;
    QString fWriteError;
    qint64 fReceived = 0;
    qint64 fReported = 0;
    bool fAnnounced = false;
    bool fTooLarge = false;
    QDeadlineTimer fLastWork;
};

HttpClient::HttpClient(QObject *parent) : HttpClient(Limits{}, parent)
{
}

HttpClient::HttpClient(const Limits &limits, QObject *parent)
    : QObject(parent), fLimits(limits), fShare(std::make_shared<CookieShare>())
{
}

HttpClient::~HttpClient()
{
    for (HttpTransfer *t : std::as_const(fTransfers))
        t->abort = true;
    for (HttpTransfer *t : std::as_const(fTransfers)) {
        t->wait();
        delete t;
    }
}

quint64 HttpClient::getText(const QString &url, QObject *context, TextHandler onText, ErrorHandler onError)
{
    auto request = std::make_unique<Request>();
    request->url = url;
    request->maxBytes = fLimits.maxTextBytes;
    request->context = context;
    request->onText = std::move(onText);
    request->onError = std::move(onError);
    return start(std::move(request));
}

quint64 HttpClient::download(const QString &url, const QString &fileName, QObject *context, DoneHandler onDone,
                             ErrorHandler onError)
{
    auto request = std::make_unique<Request>();
    request->url = url;
    request->fileName = fileName;
    request->maxBytes = fLimits.maxFileBytes;
    request->context = context;
    request->onDone = std::move(onDone);
    request->onError = std::move(onError);
    return start(std::move(request));
}

quint64 HttpClient::start(std::unique_ptr<Request> request)
{
    const quint64 id = fNextId++;
    auto *share = static_cast<CookieShare *>(fShare.get())->share;
    auto *t = new HttpTransfer(this, id, std::move(request), share);
    fTransfers.insert(id, t);
    t->start();
    return id;
}

void HttpClient::cancel(quint64 id)
{
    if (HttpTransfer *t = fTransfers.value(id)) {
        t->cancelled = true;
        t->abort = true;
    }
}

void HttpClient::postBegin(quint64 id, qint64 max)
{
    HttpTransfer *t = fTransfers.value(id);
    if (!t || t->cancelled)
        return;
    t->began = true;
    emit WorkBegin(max);
}

void HttpClient::postWork(quint64 id, qint64 count)
{
    HttpTransfer *t = fTransfers.value(id);
    if (t && !t->cancelled && t->began)
        emit Work(count);
}

void HttpClient::finished(quint64 id)
{
    HttpTransfer *t = fTransfers.take(id);
    if (!t)
        return;
    t->wait();
    std::unique_ptr<HttpTransfer> owner(t);
    if (t->began)
        emit WorkEnd();
    Request &r = t->request();
    if (t->cancelled || !r.context)
        return;
    if (!t->ok) {
        if (r.onError)
            r.onError(t->error);
    } else if (r.fileName.isEmpty()) {
        if (r.onText)
            r.onText(DecodeResponseText(t->body, t->contentType));
    } else if (r.onDone) {
        r.onDone();
    }
}

} // namespace tarvello
