// Decoding, cleaning, listing and computing block by block must give exactly what the same steps give on
// the whole text, wherever the blocks are cut.

#include "base/errors.h"
#include "common/patternreference.h"
#include "edl/cleanup.h"
#include "edl/cuetable.h"
#include "edl/edlblocks.h"
#include "edl/edlfile.h"
#include "edl/eventlisting.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTest>

using namespace tarvello;

namespace {

// Pieces that make the clean-up and the matcher work: deletions next to line breaks of every kind,
// case folding, timecodes of both patterns, clip names with every extension, non-ASCII and a NUL.
const char *const kPieces[] = {
    "\r\n",
    "\n",
    "\r",
    " ",
    "*",
    "* FROM CLIP NAME: ",
    "*FROM CLIP NAME: ",
    "*  from clip name: ",
    "FROM CLIP NAME: ",
    "AUD",
    "aUd",
    "A",
    "UD",
    " 3     4 ",
    " 1     2 ",
    "\xC4\xB1",
    "\xC3\x84",
    "\xF0\x9F\x8E\xB5",
    "\xEF\xBB\xBF",
    "01:00:05:00 ",
    "01:00:35:12 ",
    "00:00:01:00 00:00:02:00 ",
    "01:00:05:00      01:00:35:12",
    "SUNRISE THEME.MP3",
    "CLIA.WAV",
    "X.AIF",
    "Y.AIFF",
    "Z.NEW",
    "B.M4A",
    "take 1.mov",
    "A001C003_x",
    "\xC3\x84RA.MP3",
    "\xC3\xA9",
    ".",
    "007  ",
};

// Concatenates 1 to 119 random pieces, since the upper bound is exclusive. One time in 20 it
// inserts a NUL at any position, the end included.
QByteArray randomEdl(QRandomGenerator &random)
{
    QByteArray bytes;
    const int count = random.bounded(1, 120);
    for (int i = 0; i < count; ++i)
        bytes += kPieces[random.bounded(int(std::size(kPieces)))];
    if (random.bounded(20) == 0)
        bytes.insert(random.bounded(bytes.size() + 1), '\0');
    return bytes;
}

// An unreadable corpus file yields an empty array, which then runs like the empty case.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The three results each path must reproduce. cueRows holds tcIn, tcOut and title joined with '|',
// so both paths compare as plain strings.
struct Outcome
{
    QString cleaned;
    QStringList listing;
    QStringList cueRows;
};

// The whole text at once: decode, clean, and every match by FindMusicMatch.
Outcome wholeText(const QByteArray &bytes)
{
    Outcome o;
    o.cleaned = DecodeEdlText(bytes);
    CleanEdlText(o.cleaned);
    // Each search starts where the previous match ended, so matches never overlap. Groups 3, 4 and
    // 5 go to FormatListingLine as in, out and name.
    qsizetype from = 0;
    while (auto m = FindMusicMatch(MusicPattern::Listing, o.cleaned, from)) {
        o.listing << FormatListingLine(m->group(o.cleaned, 3), m->group(o.cleaned, 4),
                                       m->group(o.cleaned, 5));
        from = m->whole.end;
    }
    // The cue pattern runs over the listing joined with a CRLF after each line: the same lines
    // that inBlocks hands to the stream one at a time.
    const QString listingText = JoinLines(o.listing);
    from = 0;
    while (auto m = FindMusicMatch(MusicPattern::Cue, listingText, from)) {
        o.cueRows << QStringList{m->group(listingText, 1).toString(), m->group(listingText, 2).toString(),
                                 m->group(listingText, 3).toString()}
                         .join(u'|');
        from = m->whole.end;
    }
    return o;
}

// Block by block, the listing handed to the cue rows line by line.
Outcome inBlocks(const QByteArray &bytes, qsizetype blockBytes)
{
    Outcome o;
    // The stream reads the frame rate in the C locale. The callback keeps only the three fields
    // wholeText also extracts, so durations are never compared.
    CueRowStream cues(QStringLiteral("25"), true, QLocale::c(), [&](const CueRowView &row) {
        o.cueRows << QStringList{row.tcIn.toString(), row.tcOut.toString(), row.title.toString()}.join(u'|');
    });
    ListingSink sink;
    sink.cleaned = [&](QStringView block) {
        // QVERIFY2 inside the lambda returns only from the lambda, but the failure is still
        // recorded for the running test.
        QVERIFY2(block.endsWith(u"\r\n"), "a block ends after a line break");
        o.cleaned += block;
    };
    sink.listed = [&](QStringView in, QStringView out, QStringView name) {
        o.listing << FormatListingLine(in, out, name);
        // Each listed line goes to the cue stream as it arrives, before later blocks are read.
        cues.addListing(in, out, name);
    };
    ListEdlBytes(bytes, sink, {}, blockBytes);
    // finish runs after ListEdlBytes returns, once every listed line has reached the stream.
    cues.finish();
    return o;
}

// Read from a file in pieces of pieceBytes, then block by block.
Outcome inPieces(const QByteArray &bytes, qsizetype pieceBytes, qsizetype blockBytes)
{
    Outcome o;
    QTemporaryFile file;
    // The file is flushed before ListEdlFileInPieces opens it by name. If writing fails, the
    // Outcome stays empty and the comparisons fail for any input that yields text.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return o;
    ListingSink sink;
    sink.cleaned = [&](QStringView block) { o.cleaned += block; };
    sink.listed = [&](QStringView in, QStringView out, QStringView name) {
        o.listing << FormatListingLine(in, out, name);
    };
    // This path produces no cue rows, so only the cleaned text and the listing are compared.
    ListEdlFileInPieces(file.fileName(), sink, {}, pieceBytes, blockBytes);
    return o;
}

} // namespace

class TestEdlBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocksGiveTheWholeTextsResults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QDir corpus(QStringLiteral(TARVELLO_TEST_DATA "/corpus"));
        for (const QString &name : corpus.entryList({QStringLiteral("*.edl")}))
            QTest::newRow(qPrintable(name)) << fileBytes(corpus.filePath(name));
        QTest::newRow("lines joined across a block") << QByteArray("01:00:00:00 01:00:01:00 01:00:02:00 "
                                                                   "01:00:03:00 \r\n*AU \r\n*D X.MP3\r\n");
        QTest::newRow("no final line break") << QByteArray("a\r\nb \n*c\rd");
        QTest::newRow("empty") << QByteArray();
        // A fixed seed keeps the 400 random inputs the same on every run, so a failure can be
        // repeated.
        QRandomGenerator random(20261213);
        for (int i = 0; i < 400; ++i)
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << randomEdl(random);
    }

    void blocksGiveTheWholeTextsResults()
    {
        QFETCH(QByteArray, bytes);
        // Inputs that are not well-formed UTF-8 after an optional leading byte-order mark are
        // skipped. ListEdlBytes throws on them instead of producing results, as
        // malformedBytesReachNothing checks.
        if (!IsWellFormedUtf8(QByteArrayView(bytes).startsWith("\xEF\xBB\xBF")
                                  ? QByteArrayView(bytes).sliced(3)
                                  : QByteArrayView(bytes)))
            QSKIP("not UTF-8");
        const Outcome whole = wholeText(bytes);
        // A block size of 1 forces the smallest blocks and 1 << 18 (262144) the fewest cuts. The
        // results must be identical for each size.
        for (const qsizetype blockBytes : {qsizetype(1), qsizetype(5), qsizetype(64), qsizetype(1 << 18)}) {
            const Outcome blocks = inBlocks(bytes, blockBytes);
            QCOMPARE(blocks.cleaned, whole.cleaned);
            QCOMPARE(blocks.listing, whole.listing);
            QCOMPARE(blocks.cueRows, whole.cueRows);
        }
        // Read in pieces: a piece may end inside a UTF-8 sequence, between CR and LF, or in " \r\n*".
        for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(4 << 20)}) {
            // With 7-byte pieces the block size is 5, so piece and block boundaries fall at
            // different places. The other piece sizes use 1 << 18.
            const Outcome pieces = inPieces(bytes, pieceBytes, pieceBytes == 7 ? 5 : 1 << 18);
            QCOMPARE(pieces.cleaned, whole.cleaned);
            QCOMPARE(pieces.listing, whole.listing);
        }
    }

    void decodedLengthIsExact_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone LF and CR, unterminated") << QByteArray("a\nb\rc");
        QTest::newRow("byte-order mark and surrogate pair") << QByteArray("\xEF\xBB\xBFx\xF0\x9F\x8E\xB5\n");
        // The explicit length keeps the NUL and the bytes after it in the array. Built from the
        // bare literal, the array would end at the NUL.
        QTest::newRow("cut at a NUL") << QByteArray("ab\0cd\n", 6);
    }

    void decodedLengthIsExact()
    {
        QFETCH(QByteArray, bytes);
        // The length must match exactly, including the four-byte character that decodes to two
        // UTF-16 code units.
        QCOMPARE(EdlBlockReader(bytes).decodedLength(), DecodeEdlText(bytes).size());
    }

    void malformedBytesReachNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("bad byte behind a NUL") << QByteArray("ok\r\n\0\xFF", 6);
        QTest::newRow("sequence cut off at the end") << QByteArray("ok\r\n\xE2\x82");
        // The bad bytes sit after 5000 good lines, far past the first block, so the check must
        // cover the whole input before any block goes out.
        QTest::newRow("bad byte far behind good lines")
            << QByteArray("01:00:00:00 X.MP3\r\n").repeated(5000) + "\xC0\xAF";
        QTest::newRow("byte-order mark cut off") << QByteArray("\xEF\xBB");
    }

    void malformedBytesReachNothing()
    {
        // The error comes before the first block, even when the bad byte is behind a NUL or many pieces on.
        QFETCH(QByteArray, bytes);
        bool reached = false;
        ListingSink sink;
        // Only cleaned is set. reached turns true if any block gets to the sink on either path.
        sink.cleaned = [&](QStringView) { reached = true; };
        QVERIFY_THROWS_EXCEPTION(Error, ListEdlBytes(bytes, sink));
        QTemporaryFile file;
        QVERIFY(file.open() && file.write(bytes) == bytes.size() && file.flush());
        // The same sink serves the one-byte and 4096-byte piece runs, so reached covers all three
        // calls.
        for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(4096)})
            QVERIFY_THROWS_EXCEPTION(Error, ListEdlFileInPieces(file.fileName(), sink, {}, pieceBytes));
        QVERIFY(!reached);
    }
};

QTEST_APPLESS_MAIN(TestEdlBlocks)
#include "tst_edlblocks.moc"
