/*
 * Checks the EDL text cleanup against expected strings: CleanEdlText rewrites one text in place,
 * and CleanHeldLines cleans a list of lines and returns the cleaned list. The rows show that the
 * passes run in a fixed order, so an earlier removal can expose text for a later pass, while a
 * single pass does not rescan what its own removal joined.
 */
#include "conversion/cleanup.h"

#include <QTest>

using namespace tarvello;

class TestCleanup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleansText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("comment without space") << "*FROM CLIP NAME: A.MP3" << "A.MP3";
        // Only one space after the colon goes with the prefix, so the second of two spaces stays.
        QTest::newRow("comment with one space") << "* FROM CLIP NAME:  A.MP3" << " A.MP3";
        QTest::newRow("comment with two spaces") << "*  FROM CLIP NAME: A.MP3" << "A.MP3";
        QTest::newRow("comment in small letters") << "* from clip name:  A.MP3" << " A.MP3";
        QTest::newRow("bare FROM CLIP NAME") << "TO: FROM CLIP NAME: X" << "TO: X";
        QTest::newRow("line ending in a space joins a star line") << "X \r\n*Y" << "XY";
        QTest::newRow("star-line join is case-exact, no other break")
            << "X\r\n*Y" << "X\r\n*Y";
        QTest::newRow("AUD anywhere in any case") << "CLAUDIA Claudia aud" << "CLIA Clia ";
        QTest::newRow("AUD pass does not repeat") << "XAAUDUDY" << "XAUDY";
        QTest::newRow("channel pair 3 4") << "A 3     4 B" << "AB";
        QTest::newRow("channel pair 1 2") << "A 1     2 B" << "AB";
        // A pair is removed only with five spaces between the digits, and the spaces on both sides
        // of it go too.
        QTest::newRow("four spaces are no channel pair") << "A 3    4 B" << "A 3    4 B";
        QTest::newRow("earlier step feeds a later one") << "* FROM CLIP NAME: AUD 1     2 X" << "X";
        QTest::newRow("nothing to remove") << "001  V  C  01:00:00:00" << "001  V  C  01:00:00:00";
    }
    void cleansText()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        CleanEdlText(text);
        QCOMPARE(text, cleaned);
    }

    // One clean leaves the AUD that its own removal formed; cleaning that output again removes it.
    void secondCleanRemovesWhatTheFirstBroughtTogether()
    {
        const QStringList once = CleanHeldLines({"XAAUDUDY"});
        QCOMPARE(once, QStringList{"XAUDY"});
        QCOMPARE(CleanHeldLines(once), QStringList{"XY"});
    }

    void cleanupJoinsLinesAndSplitsAgain()
    {
        // A line ending in a space is joined with a following comment line; the clip-name comment is
        // gone before that step, so its line stays apart.
        const QStringList held{"001  A3  C  01:00:00:00 ", "*SOURCE FILE: X", "* FROM CLIP NAME:  SONG.MP3"};
        // The join drops both the trailing space and the star, so the two lines meet with nothing
        // between them.
        QCOMPARE(CleanHeldLines(held), (QStringList{"001  A3  C  01:00:00:00SOURCE FILE: X", " SONG.MP3"}));
    }
};

QTEST_APPLESS_MAIN(TestCleanup)
#include "test_cleanup.moc"
