// The desktop opener is watched: an opener that is missing or fails is reported, one that succeeds is not.

#include "widgets/desktopopen.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestDesktopOpen : public QObject
{
    Q_OBJECT

private slots:
    // Each row names the program run as opener: "true" exits with zero, "false" with a failure
    // code, and the third cannot be started; reported says whether exactly one non-empty reason is
    // expected.
    void openerOutcomeIsSeen_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("reported");
        QTest::newRow("opener succeeds") << "true" << false;
        QTest::newRow("no method available") << "false" << true;
        QTest::newRow("opener missing") << "tarvello-no-such-opener" << true;
    }

    void openerOutcomeIsSeen()
    {
        QFETCH(QString, program);
        QFETCH(bool, reported);
        QObject context;
        QStringList reasons;
        QProcess *process = OpenFileWithDesktop(
            QStringLiteral("/tmp/Mappe1.xlsx"), &context, [&](const QString &reason) { reasons << reason; },
            program);
        // The test waits for the returned process to be destroyed, allowing up to 20 s, so the
        // outcome is known before the reasons are counted.
        QSignalSpy ended(process, &QObject::destroyed);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QCOMPARE(reasons.size(), reported ? 1 : 0);
        if (reported)
            QVERIFY(!reasons.first().isEmpty());
    }

    // The callback is bound to context; deleting it before the failing opener ends must keep the
    // report from being made at all.
    void noReportAfterTheWindowIsGone()
    {
        bool called = false;
        auto *context = new QObject;
        QProcess *process = OpenFileWithDesktop(
            QStringLiteral("/tmp/x.xlsx"), context, [&](const QString &) { called = true; },
            QStringLiteral("false"));
        delete context;
        QSignalSpy ended(process, &QObject::destroyed);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
        QVERIFY(!called);
    }
};

QTEST_MAIN(TestDesktopOpen)
#include "tst_desktopopen.moc"
