#include "check/cleanuptrace.h"
#include "check/edlcheck.h"
#include "common/testfiles.h"
#include "edl/cleanup.h"
#include "edl/edlfile.h"
#include "timeline/edlreader.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

// How the check reads what it checks: the traced clean-up against the cue table's clean-up, and a long
// file or text read a block at a time against the same text read whole.
namespace {

const QString kData = QStringLiteral(TARVELLO_TEST_DATA);
const QLocale kGerman(QLocale::German, QLocale::Germany);

QString eventLine(const QString &number, const QString &recordIn, const QString &recordOut)
{
    return number + QStringLiteral("  SONG     A1    C        00:00:00:00 00:00:10:00 ") + recordIn + u' ' +
           recordOut;
}

CheckReport checkText(const QString &text)
{
    return CheckEdls({{QStringLiteral("a.edl"), text}}, QStringLiteral("25"), true, kGerman);
}

} // namespace

class TestCheckReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The traced clean-up must make exactly what CleanEdlText makes, or the check could not say which
    // lines a listed title came from.
    void traceMatchesCleanup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("removal brings AUD together") << "XAAUDUDY\r\n";
        QTest::newRow("small letters and dotless i") << "* from clıp name: aud\r\n";
        QTest::newRow("join after a removal") << "A \r\n* FROM CLIP NAME: B \r\n*C 3     4 D\r\n";
        QDir corpus(kData + QStringLiteral("/corpus"));
        for (const QString &name : corpus.entryList({"*.edl"}))
            QTest::newRow(qPrintable(name)) << ReadEdlText(corpus.filePath(name));
    }
    void traceMatchesCleanup()
    {
        QFETCH(QString, text);
        QString cleaned = text;
        CleanEdlText(cleaned);
        const CleanupTrace trace = TraceCleanup(text);
        QCOMPARE(trace.cleaned, cleaned);
        for (qsizetype i = 0; i < cleaned.size(); ++i)
            QCOMPARE(text[trace.originOf(i)], cleaned[i]);
    }

    // Texts strung together from pieces of the deletions (a fixed seed, so a failure comes again): matches
    // that overlap, that removals bring together, that start before an earlier match's end, in any case.
    void traceMatchesCleanupOnPiecesOfDeletions()
    {
        const QStringList pieces{"*",
                                 " ",
                                 "FROM CLIP NAME: ",
                                 "from Clip name: ",
                                 "FROM",
                                 " CLIP",
                                 " NAME",
                                 ":",
                                 "\r\n",
                                 "\r",
                                 "\n",
                                 "AUD",
                                 "aud",
                                 "A",
                                 "U",
                                 "D",
                                 "3",
                                 "4",
                                 "1",
                                 "2",
                                 " 3     4 ",
                                 " 1     2 ",
                                 "     ",
                                 "x",
                                 "ı",
                                 "* FROM CLIP NAME: ",
                                 "*  FROM CLIP NAME: ",
                                 " \r\n*",
                                 "AU",
                                 "UD",
                                 "00:00:01:00"};
        QRandomGenerator random(20261214);
        for (int n = 0; n < 20000; ++n) {
            QString text;
            for (int k = random.bounded(25); k > 0; --k)
                text += pieces[random.bounded(int(pieces.size()))];
            QString cleaned = text;
            CleanEdlText(cleaned);
            const CleanupTrace trace = TraceCleanup(text);
            QVERIFY2(trace.cleaned == cleaned, qPrintable(text));
            for (qsizetype i = 0; i < cleaned.size(); ++i)
                QVERIFY2(text[trace.originOf(i)] == cleaned[i], qPrintable(text));
        }
    }

    // A long EDL is cleaned and listed a block at a time: a list repeated until it spans several blocks gives
    // its own listing, findings and corrected rows again for each copy, whatever falls on a block's edge.
    void longEdlGivesEachCopysFindings_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("copies");
        QString real = ReadEdlText(kData + QStringLiteral("/corpus/tv-music-list-lf.edl"));
        if (!real.endsWith(u"\r\n"))
            real += u"\r\n";
        QTest::newRow("real list") << real << 9;
        // Only the line break after the event line can end a block (the others have a blank before them or
        // a "*" after them), so at every block's edge the timecodes wait for a name wrapped over two lines.
        QTest::newRow("timecodes wait at every edge")
            << JoinLines({eventLine(QStringLiteral("001"), QStringLiteral("01:00:00:00"),
                                    QStringLiteral("01:00:10:00")),
                          QString(), QStringLiteral("* FROM CLIP NAME:  LONG SONG TITLE "),
                          QStringLiteral("*.MP3 ")})
            << 12000;
    }
    void longEdlGivesEachCopysFindings()
    {
        QFETCH(QString, part);
        QFETCH(int, copies);
        const int partLines = int(part.count(u"\r\n"));
        const CheckReport one = checkText(part);
        const CheckReport all = checkText(part.repeated(copies));
        QVERIFY(!one.findings.isEmpty());
        QCOMPARE(all.listed(), copies * one.listed());
        QCOMPARE(all.corrected.size(), copies * one.corrected.size());
        QCOMPARE(all.findings.size(), copies * one.findings.size());
        for (int c = 0; c < copies; ++c) {
            for (qsizetype i = 0; i < one.findings.size(); ++i) {
                Finding expected = one.findings[i];
                expected.line += c * partLines;
                QCOMPARE(all.findings[c * one.findings.size() + i], expected);
            }
        }
    }

    // A file is held as its bytes and decoded a block at a time; its report is the one of its whole text,
    // whatever its line breaks, byte-order marks, characters beyond two bytes or NUL, over many blocks.
    void fileReadInBlocksGivesTheTextsReport_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray list = readAll(kData + QStringLiteral("/corpus/tv-music-list-lf.edl"));
        list.replace("\r\n", "\n");
        const QByteArray lf = list.repeated(9);
        QByteArray cr = lf;
        cr.replace('\n', '\r');
        QByteArray mixed = lf;
        mixed.replace(".MP3\n", ".MP3\r\n").replace("MIX\n", "MIX\r");
        QTest::newRow("LF") << lf;
        QTest::newRow("CR") << cr;
        QTest::newRow("CR LF, CR and LF") << mixed;
        QTest::newRow("byte-order marks, wide characters") << QByteArray(
            "\xEF\xBB\xBF\xEF\xBB\xBF" + QByteArray(lf).replace(".MP3", "\xC3\x89\xF0\x9D\x84\x9E.MP3"));
        QTest::newRow("NUL") << QByteArray(lf).insert(lf.size() * 2 / 3, '\0');
        QTest::newRow("no final line break") << lf.chopped(1);
    }
    void fileReadInBlocksGivesTheTextsReport()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.edl"));
        QVERIFY(writeAll(path, bytes));
        const CheckReport fromFile = CheckEdlFiles({path}, QString(), true, kGerman);
        const CheckReport fromText = CheckEdls({{path, DecodeEdlText(bytes)}}, QString(), true, kGerman);
        QVERIFY(fromText.findings.size() > 100);
        QCOMPARE(fromFile.findings, fromText.findings);
        QCOMPARE(fromFile.corrected, fromText.corrected);
        QCOMPARE(fromFile.totals, fromText.totals);
        QCOMPARE(fromFile.listed(), fromText.listed());
        QCOMPARE(fromFile.events(), fromText.events());
        QCOMPARE(fromFile.fps(), fromText.fps());
    }
};

QTEST_APPLESS_MAIN(TestCheckReading)
#include "tst_checkreading.moc"
