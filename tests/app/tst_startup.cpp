// Runs the real program as a subprocess (offscreen, private runtime folder, boxes answered on standard
// error) to check start-up: the one-instance rule (a second start ends with the message, a copy under
// another file name runs, a killed instance does not block the next start) and the EDL named on the
// command line, and the switch that ends the program once its window is shown.

#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kMessage = QStringLiteral("message: Das Programm ist bereits gestartet!!");

/// True while some process holds a flock on path (looked up by inode in /proc/locks, without taking it).
bool isLocked(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields[1] == "FLOCK" && fields[5].endsWith(inode))
            return true;
    }
    return false;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondStartEnds();
    void copyUnderOtherNameRuns();
    void startAfterKill();
    void lockFreedWithItsOwner();
    void commandLineFileIsOpened();
    void quitAfterShowEndsOnceShown();
    void quitDoesNotWaitForAHangingLookup();
    void noRuntimeFolderStartsWithoutLock();

private:
    using Adjust = std::function<void(QProcess &, QProcessEnvironment &)>;
    QProcess *start(const QString &program, const QStringList &args = {}, const Adjust &adjust = {});
    void waitUntilRunning(QProcess *process, const QString &exeName);

    QTemporaryDir *fRuntime = nullptr;
    QList<QProcess *> fProcesses;
};

void TestStartup::init()
{
    fRuntime = new QTemporaryDir;
    QVERIFY(fRuntime->isValid());
}

void TestStartup::cleanup()
{
    for (QProcess *p : fProcesses) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(10000);
        }
        delete p;
    }
    fProcesses.clear();
    delete fRuntime;
    fRuntime = nullptr;
}

QProcess *TestStartup::start(const QString &program, const QStringList &args, const Adjust &adjust)
{
    auto *p = new QProcess;
    fProcesses << p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fRuntime->path());
    env.insert(QStringLiteral("TARVELLO_HEADLESS_PROMPTS"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (adjust)
        adjust(*p, env);
    p->setProcessEnvironment(env);
    p->start(program, args);
    return p;
}

void TestStartup::waitUntilRunning(QProcess *process, const QString &exeName)
{
    const QString lockFile = fRuntime->filePath(exeName + QStringLiteral(".instance"));
    QVERIFY(process->waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(isLocked(lockFile) || process->state() == QProcess::NotRunning, 20000);
    QCOMPARE(process->state(), QProcess::Running);
}

void TestStartup::secondStartEnds()
{
    QProcess *first = start(QStringLiteral(TARVELLO_EXE));
    waitUntilRunning(first, QStringLiteral("tarvello"));

    QProcess *second = start(QStringLiteral(TARVELLO_EXE));
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY2(second->readAllStandardError().contains(kMessage.toUtf8()), "no single-instance message");

    QCOMPARE(first->state(), QProcess::Running);
    QVERIFY(!first->readAllStandardError().contains(kMessage.toUtf8()));
}

void TestStartup::copyUnderOtherNameRuns()
{
    const QString copy = fRuntime->filePath(QStringLiteral("tarvello-copy"));
    QVERIFY(QFile::copy(QStringLiteral(TARVELLO_EXE), copy));
    QVERIFY(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    QProcess *first = start(QStringLiteral(TARVELLO_EXE));
    waitUntilRunning(first, QStringLiteral("tarvello"));
    QProcess *other = start(copy);
    waitUntilRunning(other, QStringLiteral("tarvello-copy"));
    QVERIFY(!other->readAllStandardError().contains(kMessage.toUtf8()));
}

void TestStartup::startAfterKill()
{
    QProcess *first = start(QStringLiteral(TARVELLO_EXE));
    waitUntilRunning(first, QStringLiteral("tarvello"));
    first->kill(); // SIGKILL: no clean-up runs, as after a crash
    QVERIFY(first->waitForFinished(10000));

    QProcess *next = start(QStringLiteral(TARVELLO_EXE));
    waitUntilRunning(next, QStringLiteral("tarvello"));
    QVERIFY(!next->readAllStandardError().contains(kMessage.toUtf8()));
}

void TestStartup::lockFreedWithItsOwner()
{
    using tarvello::InstanceLock;
    const QString dir = fRuntime->path();
    {
        InstanceLock owner;
        QCOMPARE(owner.acquire(dir, QStringLiteral("app")), InstanceLock::Outcome::Acquired);
        InstanceLock second;
        QCOMPARE(second.acquire(dir, QStringLiteral("app")), InstanceLock::Outcome::AlreadyRunning);
        InstanceLock other;
        QCOMPARE(other.acquire(dir, QStringLiteral("app2")), InstanceLock::Outcome::Acquired);
    }
    InstanceLock again;
    QCOMPARE(again.acquire(dir, QStringLiteral("app")), InstanceLock::Outcome::Acquired);
    InstanceLock nowhere;
    QCOMPARE(nowhere.acquire(dir + QStringLiteral("/missing"), QStringLiteral("app")),
             InstanceLock::Outcome::Unavailable);
    // No runtime folder, or a relative one: no lock, and no file in the working folder.
    for (const QString &unusable : {QString(), QStringLiteral(".")}) {
        InstanceLock none;
        QCOMPARE(none.acquire(unusable, QStringLiteral("tst-startup-app")),
                 InstanceLock::Outcome::Unavailable);
        QVERIFY(!QFile::exists(QStringLiteral("tst-startup-app.instance")));
    }
}

void TestStartup::commandLineFileIsOpened()
{
    // A missing file shows the open command's error at start, and the program goes on.
    const QString missing = fRuntime->filePath(QStringLiteral("gone.edl"));
    QProcess *p = start(QStringLiteral(TARVELLO_EXE), {missing});
    const QByteArray expected =
        QStringLiteral("error: Cannot open file \"%1\". No such file or directory.\n").arg(missing).toUtf8();
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += p->readAllStandardError()).contains(expected), 20000);
    QCOMPARE(p->state(), QProcess::Running);
}

void TestStartup::quitAfterShowEndsOnceShown()
{
    // The switch the package check uses: the program ends by itself with status 0 after its window is
    // shown and the named EDL is opened, and reports both.
    QProcess *p =
        start(QStringLiteral(TARVELLO_EXE), {QStringLiteral(TARVELLO_SOURCE_DIR "/examples/film01.edl")},
              [](QProcess &, QProcessEnvironment &env) {
                  env.insert(QStringLiteral("TARVELLO_QUIT_AFTER_SHOW"), QStringLiteral("1"));
              });
    QVERIFY(p->waitForFinished(60000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    const QByteArray err = p->readAllStandardError();
    QVERIFY2(err.contains("main window shown: Tarvello v.3.4, 2 music events listed\n"), err.constData());
    QVERIFY2(!err.contains("error: ") && !err.contains("message: "), err.constData());
}

void TestStartup::quitDoesNotWaitForAHangingLookup()
{
    // Every service's host lookup hangs (a resolver that never answers); the probe that the window's
    // activation starts is stuck in it when the program is told to end. It ends at once all the same,
    // and so gives up its instance lock.
    QProcess *p = start(QStringLiteral(TARVELLO_EXE), {}, [](QProcess &, QProcessEnvironment &env) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(HANGING_LOOKUP_PRELOAD));
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        for (const char *name :
             {"TARVELLO_PROBE_URL", "TARVELLO_NEWS_URL", "TARVELLO_VERSION_URL", "TARVELLO_UPDATE_URL"})
            env.insert(QString::fromLatin1(name), QStringLiteral("http://server.hang.test/"));
        env.insert(QStringLiteral("TARVELLO_FTP_HOST"), QStringLiteral("ftp.hang.test"));
        env.insert(QStringLiteral("TARVELLO_QUIT_AFTER_SHOW"), QStringLiteral("1"));
    });
    QVERIFY(p->waitForStarted(10000));
    // Well below the lookup's 30-second hang.
    QVERIFY2(p->waitForFinished(15000), "the program waited for the lookup");
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    const QByteArray err = p->readAllStandardError();
    QVERIFY2(err.contains("hanging lookup: server.hang.test"), err.constData());
    QVERIFY(!isLocked(fRuntime->filePath(QStringLiteral("tarvello.instance"))));
}

void TestStartup::noRuntimeFolderStartsWithoutLock()
{
    // With XDG_RUNTIME_DIR unset, Qt falls back to "<temporary folder>/runtime-<user>" and gives up when
    // that is not a private folder of the user's (here a plain file): the program then runs without a
    // lock and leaves nothing in the folder it was started from.
    const QString temp = fRuntime->filePath(QStringLiteral("tmp"));
    const QString work = fRuntime->filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(temp) && QDir().mkpath(work));
    const passwd *user = ::getpwuid(::geteuid());
    QVERIFY(user);
    QFile blocker(temp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Adjust noRuntimeFolder = [&](QProcess &p, QProcessEnvironment &env) {
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), temp);
        p.setWorkingDirectory(work);
    };

    // Two copies in the same folder: neither may take the other for a running instance. The missing
    // file's error shows that a copy got past the instance check and stays up.
    const QString missing = fRuntime->filePath(QStringLiteral("gone.edl"));
    for (int i = 0; i < 2; ++i) {
        QProcess *p = start(QStringLiteral(TARVELLO_EXE), {missing}, noRuntimeFolder);
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += p->readAllStandardError()).contains("error: Cannot open file") ||
                                     err.contains(kMessage.toUtf8()) || p->state() == QProcess::NotRunning,
                                 20000);
        QVERIFY2(!err.contains(kMessage.toUtf8()), err.constData());
        QCOMPARE(p->state(), QProcess::Running);
    }
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
