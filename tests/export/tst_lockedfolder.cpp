// The text and HTML exports in a folder that takes no new file while the file to be saved is writable:
// the file is overwritten in place, and the text export keeps its earlier contents only where an existing
// backup file can take them; without one it writes all the same.

#include "export/htmlexport.h"
#include "export/savefile.h"
#include "export/textexport.h"
#include "exporttestutil.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace exporttest;

namespace {

/// While alive, the folder takes no new entry and no rename, while its files stay writable. Root passes
/// any permission, so for root the folder is made immutable (which stops root too); for everyone else
/// its mode becomes 0555.
class LockedFolder
{
public:
    explicit LockedFolder(const QString &path) : fPath(QFile::encodeName(path))
    {
        if (::geteuid() != 0) {
            fLocked = ::chmod(fPath.constData(), 0555) == 0;
            return;
        }
        const int fd = ::open(fPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            fLocked = fImmutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~LockedFolder()
    {
        if (!fLocked)
            return;
        if (!fImmutable) {
            ::chmod(fPath.constData(), 0700);
            return;
        }
        const int fd = ::open(fPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

    bool locked() const { return fLocked; }

private:
    QByteArray fPath;
    bool fLocked = false;
    bool fImmutable = false;
};

} // namespace

class TestLockedFolder : public QObject
{
    Q_OBJECT

private slots:
    void saveInLockedFolder_data();
    void saveInLockedFolder();
    void writeInPlaceOnlyWhereNeeded();
};

void TestLockedFolder::saveInLockedFolder_data()
{
    // The folder holds "a.txt" (text export) or "a.html" (HTML export) with "before", and "a.bak" with
    // `backupBefore` unless that is null.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("backupBefore");
    QTest::addColumn<QByteArray>("backupAfter"); // null: no backup file afterwards

    QTest::newRow("html page overwritten in place") << "html" << QByteArray() << QByteArray();
    QTest::newRow("text export: earlier text copied over the existing backup")
        << "txt" << QByteArray("older") << QByteArray("before");
    QTest::newRow("text export: no backup possible, written all the same")
        << "txt" << QByteArray() << QByteArray();
}

void TestLockedFolder::saveInLockedFolder()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, backupBefore);
    QFETCH(QByteArray, backupAfter);

    QTemporaryDir dir;
    const QString target = dir.filePath(kind == u"html" ? QStringLiteral("a.html") : QStringLiteral("a.txt"));
    const QString backup = dir.filePath(QStringLiteral("a.bak"));
    QVERIFY(writeBytes(target, "before"));
    if (!backupBefore.isNull())
        QVERIFY(writeBytes(backup, backupBefore));
    const QStringList names = entries(dir.path());

    QString reason;
    bool saved;
    {
        LockedFolder lock(dir.path());
        if (!lock.locked())
            QSKIP("this file system cannot lock a folder against new files");
        QVERIFY(tarvello::NeedsWriteInPlace(target));
        saved = kind == u"html" ? tarvello::SaveCueTableAsHtml(film01Rows(), target, &reason)
                                : tarvello::SaveCueTableAsText(target, film01Rows(), &reason);
    }
    QVERIFY2(saved, qPrintable(reason));
    QCOMPARE(readBytes(target), readBytes(fixture(QStringLiteral("film01.edl.") + kind)));
    QCOMPARE(QFile::exists(backup), !backupAfter.isNull());
    if (!backupAfter.isNull())
        QCOMPARE(readBytes(backup), backupAfter);
    QCOMPARE(entries(dir.path()), names); // no temporary file left behind
}

void TestLockedFolder::writeInPlaceOnlyWhereNeeded()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(file, "x"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(!tarvello::NeedsWriteInPlace(file)); // a folder that takes files: replace as usual
    LockedFolder lock(dir.path());
    if (!lock.locked())
        QSKIP("this file system cannot lock a folder against new files");
    QVERIFY(tarvello::NeedsWriteInPlace(file));
    // Nothing to overwrite, or not a regular file: no writing in place.
    QVERIFY(!tarvello::NeedsWriteInPlace(dir.filePath(QStringLiteral("missing.txt"))));
    QVERIFY(!tarvello::NeedsWriteInPlace(dir.filePath(QStringLiteral("sub"))));
}

QTEST_GUILESS_MAIN(TestLockedFolder)
#include "tst_lockedfolder.moc"
