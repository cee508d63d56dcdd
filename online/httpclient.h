#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tarvello {

class HttpTransfer;

/// The program's HTTP client: GET requests run on worker threads (libcurl), the UI thread never
/// waits. Handlers and progress signals arrive on the thread that owns the client, in order.
///
/// Settings of every request: HTTP/1.1, redirects followed (at most 15 in a row), cookies that a
/// server sets kept and sent back for the client's lifetime (shared by all its requests), headers
/// "Accept" (kAccept) and "User-Agent" (kUserAgent), no proxy.
///
/// A non-success final status fails with the status line as the server sent it
/// ("HTTP/1.1 404 Not Found"), also after more than kMaxRedirects redirects in a row (the last
/// redirect's status line); a connection failure with the transfer's error text.
class HttpClient : public QObject
{
    Q_OBJECT

public:
    static constexpr char kUserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";
    static constexpr char kAccept[] = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    static constexpr int kMaxRedirects = 15;
    static constexpr qint64 kDefaultMaxTextBytes = 4 * 1024 * 1024;
    static constexpr qint64 kDefaultMaxFileBytes = 512 * 1024 * 1024;
    static constexpr int kDefaultInactivityMs = 60000;
    static constexpr int kDefaultTextTotalMs = 180000;

    struct Limits
    {
        qint64 maxTextBytes = kDefaultMaxTextBytes; ///< largest success body getText() accepts (error pages
                                                    ///< and redirects are not kept)
        qint64 maxFileBytes = kDefaultMaxFileBytes; ///< largest body download() accepts
        int inactivityMs =
            kDefaultInactivityMs; ///< a silence this long fails the request (whole seconds, rounded up)
        int connectTimeoutMs = 0; ///< 0: the operating system's limit
        /// Longest a text request (news, version) may take in all: a peer that drips a byte now and then
        /// never falls silent long enough for the inactivity limit. 0: no limit.
        int textTotalMs = kDefaultTextTotalMs;
    };

    using TextHandler = std::function<void(const QString &text)>;
    using DoneHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const QString &message)>;
    /// Turns a body into text by the response's Content-Type header value.
    using TextDecoder = QString (*)(const QByteArray &body, const QByteArray &contentType);

    explicit HttpClient(QObject *parent = nullptr);
    HttpClient(const Limits &limits, QObject *parent = nullptr);
    /// Aborts every running request without waiting long for its worker (a request stuck in a name
    /// lookup is left to end by itself); no handler runs and no file is written afterwards.
    ~HttpClient() override;

    /// GET `url`; the body is decoded by `decoder` (DecodeResponseText unless given) and passed to `onText`.
    /// Handlers run only while `context` is alive. Returns an id for cancel().
    quint64 getText(const QString &url, QObject *context, TextHandler onText, ErrorHandler onError,
                    TextDecoder decoder = nullptr);

    /// GET `url` into `fileName` (relative names against the working directory). The file is replaced
    /// only when the whole body has arrived with a success status, and only on this object's thread as
    /// the result is handled (just before `onDone`); a cancelled or failed download writes nothing.
    quint64 download(const QString &url, const QString &fileName, QObject *context, DoneHandler onDone,
                     ErrorHandler onError);

    /// Stops a request; neither of its handlers runs and a download writes nothing. Unknown ids are ignored.
    void cancel(quint64 id);

    /// Requests that have not finished yet.
    int activeCount() const { return static_cast<int>(fTransfers.size()); }

    const Limits &limits() const { return fLimits; }

signals:
    /// A response body begins; `workCountMax` is its announced length, 0 when none was announced.
    void WorkBegin(qint64 workCountMax);
    /// `workCount` bytes of the body have arrived so far.
    void Work(qint64 workCount);
    /// The transfer has ended (with or without success).
    void WorkEnd();

private:
    struct Request;
    quint64 start(std::unique_ptr<Request> request);
    void finished(quint64 id);

    friend class HttpTransfer;
    void postBegin(quint64 id, qint64 max);
    void postWork(quint64 id, qint64 count);

    Limits fLimits;
    std::shared_ptr<void> fShare; ///< the shared cookie engine (a CURLSH with its locks)
    QHash<quint64, std::shared_ptr<HttpTransfer>> fTransfers;
    quint64 fNextId = 1;
};

} // namespace tarvello
