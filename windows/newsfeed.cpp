/*
 * Turns one connectivity probe outcome into ticker text: an unreachable outcome shows the default
 * text at once, and a reachable one starts a single news fetch whose text replaces the ticker's.
 */
#include "windows/newsfeed.h"

#include "online/httpclient.h"
#include "online/responsetext.h"
#include "windows/newsticker.h"

namespace tarvello {

NewsFeed::NewsFeed(NewsTicker &ticker, const QString &newsUrl, QObject *parent)
    : QObject(parent), fTicker(ticker), fNewsUrl(newsUrl)
{
}

void NewsFeed::probeResult(bool reachable)
{
    if (!reachable) {
        fTicker.setText(DefaultNewsText());
        return;
    }
    // No client means nothing can be fetched. fFetching is set below and cleared by both
    // callbacks, so a second fetch cannot start during the first.
    if (!fClient || fFetching)
        return;
    fFetching = true;
    fClient->getText(
        fNewsUrl, this,
        [this](const QString &text) {
            fFetching = false;
            fTicker.setText(text);
        },
        [this](const QString &) { fFetching = false; }, &DecodeNewsText);
}

} // namespace tarvello
