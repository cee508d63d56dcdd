#pragma once

#include <QObject>
#include <QString>

namespace tarvello {

class HttpClient;
class NewsTicker;

/// Chooses the ticker's text from a probe outcome: when the internet is reachable the news text is
/// fetched (through the shared HTTP client) and replaces the ticker's text once it has arrived; when it
/// is not, the default text is used. A failed fetch leaves the text as it was, without a message.
/// While one fetch runs, further reachable outcomes start no second one.
class NewsFeed : public QObject
{
    Q_OBJECT

public:
    NewsFeed(NewsTicker &ticker, const QString &newsUrl, QObject *parent = nullptr);

    /// The client that fetches the news; without one a reachable outcome changes nothing.
    void setHttpClient(HttpClient *client) { fClient = client; }

    /// Handles one probe outcome (the main window's probeFinished).
    void probeResult(bool reachable);

    bool fetching() const { return fFetching; }

private:
    NewsTicker &fTicker;
    QString fNewsUrl;
    HttpClient *fClient = nullptr;
    bool fFetching = false;
};

} // namespace tarvello
