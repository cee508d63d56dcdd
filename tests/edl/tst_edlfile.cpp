/*
 * Checks the EDL reader's line and byte handling: splitting and normalizing line breaks, joining
 * lines with CRLF, decoding UTF-8 bytes, refusing malformed bytes and reporting files that cannot
 * be opened. Errors are caught as Error and compared by message text. Fixtures are written to a
 * temporary directory held by the test object.
 */
#include "base/errors.h"
#include "edl/edlfile.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tarvello;

class TestEdlFile : public QObject
{
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir fDir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = fDir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture %s", qPrintable(path));
        return path;
    }

    static QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const Error &e) {
            return e.message();
        }
        // No exception yields an empty string, so a call that unexpectedly succeeds fails the
        // message comparison.
        return {};
    }

private Q_SLOTS:
    void splitsLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("no final break") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("lf and cr mixed") << "a\nb\rc\r\nd" << QStringList{"a", "b", "c", "d"};
        // LF followed by CR is not one break. The LF ends "a", the CR ends an empty line, and then
        // "b" follows.
        QTest::newRow("lf cr is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
        QTest::newRow("empty lines kept") << "\r\n\r\nx\r\n" << QStringList{"", "", "x"};
        // Everything from the NUL on is dropped, so "c" and "d" never appear, while "b" before it
        // still forms a line.
        QTest::newRow("nul ends the text")
            << QString("a\r\nb") + QChar(0) + "c\r\nd" << QStringList{"a", "b"};
        QTest::newRow("joined form already") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
        QTest::newRow("lone lf at the start") << "\na\r\n" << QStringList{"", "a"};
        // A trailing break, a lone CR included, adds no empty last line.
        QTest::newRow("cr at the very end") << "a\r\nb\r" << QStringList{"a", "b"};
        QTest::newRow("nul at start") << QString(QChar(0)) + "abc" << QStringList{};
    }
    void splitsLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitLines(text), lines);
        // Normalizing must equal joining the split lines: "a\nb\rc\r\nd" becomes
        // "a\r\nb\r\nc\r\nd\r\n". Both the QString and QStringView overloads are checked.
        QCOMPARE(NormalizeLineBreaks(text), JoinLines(lines));
        QCOMPARE(NormalizeLineBreaks(QStringView(text)), JoinLines(lines));
    }

    void joinsWithCrLfAfterEveryLine()
    {
        QCOMPARE(JoinLines({"a", "", "b"}), QString("a\r\n\r\nb\r\n"));
        // An empty list joins to an empty string, not to a lone CRLF.
        QCOMPARE(JoinLines({}), QString());
    }

    void decodesBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("bom dropped") << QByteArray("\xEF\xBB\xBFTITLE: A\r\n") << QStringList{"TITLE: A"};
        QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        // Only the first byte-order mark is dropped. A second one stays in the text as the
        // character U+FEFF.
        QTest::newRow("second bom kept as text")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFX") << QStringList{QString(QChar(0xFEFF)) + "X"};
        QTest::newRow("umlauts") << QByteArray("CLAUDIA \xC3\x84\xC3\x96\xC3\x9C\n")
                                 << QStringList{"CLAUDIA ÄÖÜ"};
        QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x8E\xB5.MP3") << QStringList{"🎵.MP3"};
    }
    void decodesBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(DecodeEdlBytes(bytes), lines);
    }

    void refusesMalformedUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("windows-1252 umlaut then space") << QByteArray("CLIP \xC4 NAME.MP3\r\n");
        QTest::newRow("lone continuation byte") << QByteArray("A\x80");
        QTest::newRow("truncated sequence at end") << QByteArray("A\xE2\x82");
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
        QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80");
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
        QTest::newRow("invalid byte FF") << QByteArray("\xFF");
        // The length 3 keeps the byte after the NUL, showing that bytes are checked past the point
        // where the text ends.
        QTest::newRow("malformed after a nul") << QByteArray("A\0\xC4", 3);
    }
    void refusesMalformedUtf8()
    {
        QFETCH(QByteArray, bytes);
        // Every malformed input must give this one message text.
        QCOMPARE(errorOf([&] { DecodeEdlBytes(bytes); }),
                 QString("No mapping for the Unicode character exists in the target multi-byte code page"));
    }

    void readsFixtures()
    {
        const QString dir = TARVELLO_TEST_DATA;
        const QStringList crlf = ReadEdlLines(dir + "/eleven-line-example.edl");
        QCOMPARE(crlf.size(), 11);
        // The byte-order-mark and LF-only variants must read to the same 11 lines as the CRLF
        // file.
        QCOMPARE(ReadEdlLines(dir + "/eleven-line-example-bom.edl"), crlf);
        QCOMPARE(ReadEdlLines(dir + "/eleven-line-example-lf.edl"), crlf);
    }

    void reportsFilesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << "missing"
                                      << "No such file or directory";
        QTest::newRow("directory") << "directory"
                                   << "Is a directory";
        // Opening a FIFO for reading blocks until a writer appears. The reader must report it
        // instead of waiting.
        QTest::newRow("fifo does not hang") << "fifo"
                                            << "Keine regul\u00E4re Datei";
        QTest::newRow("character device") << "device"
                                          << "Keine regul\u00E4re Datei";
    }
    void reportsFilesThatCannotBeRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // /dev/null serves as the character device. The other kinds get a path inside the
        // temporary directory, which is then created as a directory or a FIFO, or left missing.
        QString path = kind == "device" ? QStringLiteral("/dev/null") : fDir.filePath(kind + ".edl");
        if (kind == "directory")
            QVERIFY(QDir(fDir.path()).mkpath(kind + ".edl"));
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // The message fills in the path and then the system reason.
        QCOMPARE(errorOf([&] { ReadEdlLines(path); }),
                 QString("Cannot open file \"%1\". %2").arg(path, reason));
    }

    void readsAnEmptyFile() { QCOMPARE(ReadEdlLines(write("empty.edl", {})), QStringList{}); }
};

QTEST_APPLESS_MAIN(TestEdlFile)
#include "tst_edlfile.moc"
