#include "online/httpclient.h"

#include "online/curlsupport.h"
#include "online/responsetext.h"
#include "online/workerlink.h"

#include <QDeadlineTimer>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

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
    TextDecoder decoder = &DecodeResponseText;
    TextHandler onText;
    DoneHandler onDone;
    ErrorHandler onError;
};

/// One GET on a thread of its own. Everything it reports goes to the client by queued calls through its
/// link; a client that goes away cuts the link and never waits for the thread, which then frees the
/// transfer itself whenever libcurl lets it return.
class HttpTransfer : public std::enable_shared_from_this<HttpTransfer>
{
public:
    HttpTransfer(HttpClient *client, quint64 id, std::unique_ptr<HttpClient::Request> request,
                 std::shared_ptr<void> share)
        : fLink(std::make_shared<WorkerLink>(client)), fLimits(client->limits()), fClientPointer(client),
          fId(id), fRequest(std::move(request)), fShare(std::move(share))
    {
    }

    void start()
    {
        std::thread([self = shared_from_this()] { self->run(); }).detach();
    }

    HttpClient::Request &request() { return *fRequest; }
    WorkerLink &link() { return *fLink; }

    std::atomic_bool abort{false};
    bool cancelled = false; ///< main thread only
    bool began = false;     ///< main thread only: WorkBegin was emitted

    // Results, read by the main thread in the queued call that reports the end.
    bool ok = false;
    QString error;
    QByteArray body;
    QByteArray contentType;

    /// A downloaded file is replaced only here, on the client's thread, where the result is handled: a
    /// download cancelled meanwhile never replaces the file. Returns false with `error` set on failure.
    bool commitFile()
    {
        if (!fFile)
            return true;
        const bool committed = fFile->commit();
        if (!committed)
            error = QStringLiteral("Die Datei \u201E%1\u201C l\u00E4sst sich nicht anlegen. %2")
                        .arg(fRequest->fileName, fFile->errorString());
        fFile.reset();
        return committed;
    }

    void discardFile()
    {
        if (fFile)
            fFile->cancelWriting();
        fFile.reset();
    }

private:
    void run()
    {
        perform();
        fLink->post([c = fClient(), id = fId] { c->finished(id); });
        fLink->markEnded();
    }

    void perform()
    {
        CurlEasy easy = NewCurlEasy("http,https");
        if (!easy) {
            error = OutOfMemoryText();
            return;
        }
        CURL *h = easy.get();
        fHandle = h;
        const QByteArray url = fRequest->url.toUtf8();
        const HttpClient::Limits &limits = fLimits;
        CurlSlist headers(
            curl_slist_append(nullptr, (QByteArray("Accept: ") + HttpClient::kAccept).constData()));

        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(HttpClient::kMaxRedirects));
        curl_easy_setopt(h, CURLOPT_USERAGENT, HttpClient::kUserAgent);
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(h, CURLOPT_SHARE, static_cast<CookieShare *>(fShare.get())->share);
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, ""); // cookie engine on, nothing read from disk
        // No CURLOPT_MAXFILESIZE: libcurl would refuse an error page or a redirect by its announced length,
        // though neither body is kept. onBody() limits the body of the success answer.
        if (limits.inactivityMs > 0) {
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME,
                             static_cast<long>((limits.inactivityMs + 999) / 1000));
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
        if (fErrorStatus || ((code == CURLE_OK || code == CURLE_TOO_MANY_REDIRECTS) && !IsSuccess(status))) {
            error = fStatusLine.isEmpty()
                        ? QStringLiteral("Der Server antwortet mit dem Status %1.").arg(status)
                        : QString::fromLatin1(fStatusLine);
        } else if (fTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            error =
                QStringLiteral("Die Antwort des Servers ist größer als %1 Bytes.").arg(fRequest->maxBytes);
        } else if (!fWriteError.isEmpty()) {
            error = fWriteError;
        } else if (code != CURLE_OK) {
            error = CurlErrorText(code, h);
        } else {
            announceBegin(); // a success without body still has a beginning and an end
            ok = finishSink();
        }
        flushWork(true);
        if (!ok)
            discardFile();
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
        if (status >= 300 && status < 400)
            return n; // the body of a redirect being followed is not kept
        if (!IsSuccess(status)) {
            // The status line is the answer; the error page need not be read at all.
            t->fErrorStatus = true;
            return 0;
        }
        if (!t->fAnnounced) {
            curl_off_t length = -1;
            curl_easy_getinfo(t->fHandle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            if (length > t->fRequest->maxBytes) {
                t->fTooLarge = true;
                return 0;
            }
        }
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
        fLink->post([c = fClient(), id = fId, max] { c->postBegin(id, max); });
        fLastWork.setRemainingTime(0);
    }

    /// Reports the byte count at most every 50 ms, and always at the end.
    void flushWork(bool last)
    {
        if (!fAnnounced || fReceived == fReported || (!last && !fLastWork.hasExpired()))
            return;
        fReported = fReceived;
        fLastWork.setRemainingTime(50);
        fLink->post([c = fClient(), id = fId, n = fReceived] { c->postWork(id, n); });
    }

    bool openFile()
    {
        if (fFile)
            return true;
        fFile = std::make_unique<QSaveFile>(fRequest->fileName);
        if (!fFile->open(QIODevice::WriteOnly)) {
            fWriteError = QStringLiteral("Die Datei \u201E%1\u201C l\u00E4sst sich nicht anlegen. %2")
                              .arg(fRequest->fileName, fFile->errorString());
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
            fWriteError = QStringLiteral("Die Datei \u201E%1\u201C l\u00E4sst sich nicht schreiben. %2")
                              .arg(fRequest->fileName, fFile->errorString());
            return false;
        }
        return true;
    }

    /// The whole body is there; a download's file stays uncommitted until the client handles the result.
    bool finishSink()
    {
        if (fRequest->fileName.isEmpty())
            return true;
        if (!openFile()) {
            error = fWriteError;
            return false;
        }
        if (!fFile->flush()) {
            error = QStringLiteral("Die Datei \u201E%1\u201C l\u00E4sst sich nicht schreiben. %2")
                        .arg(fRequest->fileName, fFile->errorString());
            return false;
        }
        return true;
    }

    /// Only for the calls posted through the link, which run only while the client is alive.
    HttpClient *fClient() const { return fClientPointer; }

    std::shared_ptr<WorkerLink> fLink;
    HttpClient::Limits fLimits;
    HttpClient *fClientPointer = nullptr;
    quint64 fId;
    std::unique_ptr<HttpClient::Request> fRequest;
    std::shared_ptr<void> fShare;
    CURL *fHandle = nullptr;
    QByteArray fStatusLine;
    std::unique_ptr<QSaveFile> fFile;
    QString fWriteError;
    qint64 fReceived = 0;
    qint64 fReported = 0;
    bool fAnnounced = false;
    bool fTooLarge = false;
    bool fErrorStatus = false;
    QDeadlineTimer fLastWork;
};

HttpClient::HttpClient(QObject *parent) : HttpClient(Limits{}, parent) {}

HttpClient::HttpClient(const Limits &limits, QObject *parent)
    : QObject(parent), fLimits(limits), fShare(std::make_shared<CookieShare>())
{
}

HttpClient::~HttpClient()
{
    // Stop every transfer and cut it loose: one stuck where no abort reaches (a name lookup that never
    // answers) must not hold up the window's or the program's end. A cut transfer reports nothing and
    // writes no file.
    for (const std::shared_ptr<HttpTransfer> &t : std::as_const(fTransfers)) {
        t->abort = true;
        t->link().cut();
    }
    const auto deadline = std::chrono::steady_clock::now() + kWorkerStopWait;
    for (const std::shared_ptr<HttpTransfer> &t : std::as_const(fTransfers))
        t->link().waitEnded(
            std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       deadline - std::chrono::steady_clock::now())));
}

quint64 HttpClient::getText(const QString &url, QObject *context, TextHandler onText, ErrorHandler onError,
                            TextDecoder decoder)
{
    auto request = std::make_unique<Request>();
    request->url = url;
    if (decoder)
        request->decoder = decoder;
    request->maxBytes = fLimits.maxTextBytes;
    request->context = context;
    request->onText = std::move(onText);
    request->onError = std::move(onError);
    return start(std::move(request));
}

quint64 HttpClient::download(const QString &url, const QString &fileName, QObject *context,
                             DoneHandler onDone, ErrorHandler onError)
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
    auto t = std::make_shared<HttpTransfer>(this, id, std::move(request), fShare);
    fTransfers.insert(id, t);
    t->start();
    return id;
}

void HttpClient::cancel(quint64 id)
{
    if (const std::shared_ptr<HttpTransfer> t = fTransfers.value(id)) {
        t->cancelled = true;
        t->abort = true;
    }
}

void HttpClient::postBegin(quint64 id, qint64 max)
{
    const std::shared_ptr<HttpTransfer> t = fTransfers.value(id);
    if (!t || t->cancelled)
        return;
    t->began = true;
    emit WorkBegin(max);
}

void HttpClient::postWork(quint64 id, qint64 count)
{
    const std::shared_ptr<HttpTransfer> t = fTransfers.value(id);
    if (t && !t->cancelled && t->began)
        emit Work(count);
}

void HttpClient::finished(quint64 id)
{
    const std::shared_ptr<HttpTransfer> t = fTransfers.take(id);
    if (!t)
        return;
    if (t->began)
        emit WorkEnd();
    Request &r = t->request();
    if (t->cancelled || !r.context) {
        t->discardFile();
        return;
    }
    if (t->ok && !t->commitFile())
        t->ok = false;
    if (!t->ok) {
        if (r.onError)
            r.onError(t->error);
    } else if (r.fileName.isEmpty()) {
        if (r.onText)
            r.onText(r.decoder(t->body, t->contentType));
    } else if (r.onDone) {
        r.onDone();
    }
}

} // namespace tarvello
