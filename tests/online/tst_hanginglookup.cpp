// Nothing of the program waits for a name lookup that never answers: stopping the probe, the HTTP client
// and the FTP upload returns at once, so quitting ends the process and gives up its instance lock.

#include "common/hanginglookup.h"
#include "online/connectivityprobe.h"
#include "online/ftpupload.h"
#include "online/httpclient.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

using namespace tarvello;

namespace {

/// Far below the lookup's hang, far above what stopping takes.
constexpr qint64 kPromptMs = 3000;

qint64 MillisecondsOf(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return clock.elapsed();
}

} // namespace

class TestHangingLookup : public QObject
{
    Q_OBJECT

private slots:
    void init() { hanginglookup::started = 0; }

    void probesAreAbandonedAtQuit()
    {
        bool handed = false;
        auto *probe = new ConnectivityProbe(u"http://probe.hang.test/"_qs);
        probe->setOnResult(this, [&handed](ConnectivityProbe *, bool &) { handed = true; });
        probe->start();
        QTRY_COMPARE(hanginglookup::started.load(), 1);
        const qint64 ms = MillisecondsOf([] { ConnectivityProbe::abortAll(); });
        QVERIFY2(ms < kPromptMs, qPrintable(QString::number(ms)));
        QCOMPARE(ConnectivityProbe::liveCount(), 0);
        QVERIFY(!handed);
    }

    void httpClientGoesWithoutWaiting()
    {
        bool called = false;
        auto client = std::make_unique<HttpClient>();
        client->getText(
            u"http://software.hang.test/Tarvello/info.txt"_qs, this,
            [&called](const QString &) { called = true; }, [&called](const QString &) { called = true; });
        QTRY_COMPARE(hanginglookup::started.load(), 1);
        const qint64 ms = MillisecondsOf([&client] { client.reset(); });
        QVERIFY2(ms < kPromptMs, qPrintable(QString::number(ms)));
        QTest::qWait(100);
        QVERIFY(!called);
    }

    void ftpUploadGoesWithoutWaiting()
    {
        bool called = false;
        auto ftp = std::make_unique<FtpUploader>();
        QVERIFY(ftp->append(u"ftp.hang.test"_qs, u"user0001"_qs, u"Pass0001"_qs, u"info.txt"_qs, "text\r\n",
                            this, [&called](bool, const QString &) { called = true; }));
        QTRY_COMPARE(hanginglookup::started.load(), 1);
        const qint64 ms = MillisecondsOf([&ftp] { ftp.reset(); });
        QVERIFY2(ms < kPromptMs, qPrintable(QString::number(ms)));
        QTest::qWait(100);
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TestHangingLookup)
#include "tst_hanginglookup.moc"
