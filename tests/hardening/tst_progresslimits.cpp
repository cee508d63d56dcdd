// The update dialog's progress bar holds 32-bit positions while transfers count in 64 bits: announced
// lengths and byte counts of 2 GB and more must neither wrap to negative values nor leave the bar's
// range.

#include "common/scriptedprompts.h"
#include "widgets/iconlist.h"
#include "windows/updatecontactdialog.h"

#include <QApplication>
#include <QProgressBar>
#include <QTest>

class TestProgressLimits : public QObject
{
    Q_OBJECT

private slots:
    void largeCountsStayInRange_data()
    {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("received");

        QTest::newRow("2 GB announced, first bytes") << 2147483648LL << 4096LL;
        QTest::newRow("2 GB announced, all of it") << 2147483648LL << 2147483648LL;
        QTest::newRow("4 GB + 1 announced (wraps to 1 in 32 bits)") << 4294967297LL << 1LL;
        QTest::newRow("no length announced, 3 GB received") << 0LL << 3000000000LL;
        QTest::newRow("more received than announced") << 100LL << 2147483648LL;
    }

    void largeCountsStayInRange()
    {
        QFETCH(qint64, announced);
        QFETCH(qint64, received);

        IconList icons;
        ScriptedPrompts prompts;
        UpdateContactDialog form(icons, prompts);
        form.downloadStarted(announced);
        QVERIFY(form.progressBar->maximum() >= 0);
        QVERIFY(form.progressBar->maximum() >= form.progressBar->minimum());
        form.downloadProgressed(received);
        const int value = form.progressBar->value();
        // -1 is the bar's reset state; a range of 0..0 is the busy indicator, which takes any value.
        const int maximum = form.progressBar->maximum();
        QVERIFY2(value >= -1 && (maximum == 0 || value <= maximum),
                 qPrintable(QStringLiteral("value %1 of %2").arg(value).arg(form.progressBar->maximum())));
        if (announced > 0 && received <= announced)
            QVERIFY(value >= 0);
        form.downloadEnded();
        QVERIFY(prompts.errors.isEmpty());
    }
};

QTEST_MAIN(TestProgressLimits)
#include "tst_progresslimits.moc"
