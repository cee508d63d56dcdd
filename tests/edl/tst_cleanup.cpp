/*
 * Tests CleanEdlText, which deletes a fixed sequence of comment markers, a star-line join, "AUD"
 * and two channel-pair patterns from EDL text. The fixed rows pin single cases. Seeded random
 * texts are checked against referenceClean, a slow version that scans position by position and
 * applies each deletion to the output of the one before. CleanHeldLines is checked for running the
 * same deletions over a list of lines: it joins a line ending in a space with a following star
 * line and splits the result into lines again, and a second call removes what the first brought
 * together.
 */
#include "edl/cleanup.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tarvello;

namespace {

// The deletions done the plain way, position by position, as the reference for the fast search.
QString referenceClean(QString text)
{
    // Order matters: the starred forms of the clip-name marker come before the bare one, so the
    // star is deleted with it, and each later entry sees the text the earlier ones left. Entries
    // marked true match case-blind; the star-line join matches exactly.
    const std::pair<QString, bool> deletions[] = {
        {"*FROM CLIP NAME: ", true}, {"* FROM CLIP NAME: ", true}, {"*  FROM CLIP NAME: ", true},
        {" \r\n*", false},           {"FROM CLIP NAME: ", true},   {"AUD", true},
        {" 3     4 ", true},         {" 1     2 ", true},
    };
    for (const auto &[needle, ignoreCase] : deletions) {
        QString out;
        qsizetype i = 0;
        while (i < text.size()) {
            // A needle that would run past the end of the text cannot match there.
            bool match = i + needle.size() <= text.size();
            for (qsizetype k = 0; match && k < needle.size(); ++k) {
                const QChar c = text[i + k];
                // Only the text character is uppercased, and the needles are all uppercase. So 'a'
                // matches 'A', and U+0131 counts as 'I' because its uppercase is 'I'.
                match = c == needle[k] || (ignoreCase && c.toUpper() == needle[k]);
            }
            if (match) {
                // Scanning resumes after the deleted match and never looks back. So "XAAUDUDY"
                // loses one "AUD" and keeps the "AUD" that the deletion creates.
                i += needle.size();
            } else {
                out += text[i++];
            }
        }
        text = out;
    }
    return text;
}

} // namespace

class TestCleanup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleansText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("comment without space") << "*FROM CLIP NAME: A.MP3"
                                               << "A.MP3";
        // Only one space belongs to the marker, so the second space before the clip name stays.
        QTest::newRow("comment with one space") << "* FROM CLIP NAME:  A.MP3"
                                                << " A.MP3";
        QTest::newRow("comment with two spaces") << "*  FROM CLIP NAME: A.MP3"
                                                 << "A.MP3";
        QTest::newRow("comment in small letters") << "* from clip name:  A.MP3"
                                                  << " A.MP3";
        QTest::newRow("bare FROM CLIP NAME") << "TO: FROM CLIP NAME: X"
                                             << "TO: X";
        QTest::newRow("line ending in a space joins a star line") << "X \r\n*Y"
                                                                  << "XY";
        // Without a space before the CRLF there is no join.
        QTest::newRow("star-line join is case-exact, no other break") << "X\r\n*Y"
                                                                      << "X\r\n*Y";
        QTest::newRow("AUD anywhere in any case") << "CLAUDIA Claudia aud"
                                                  << "CLIA Clia ";
        QTest::newRow("AUD pass does not repeat") << "XAAUDUDY"
                                                  << "XAUDY";
        QTest::newRow("channel pair 3 4") << "A 3     4 B"
                                          << "AB";
        QTest::newRow("channel pair 1 2") << "A 1     2 B"
                                          << "AB";
        // The needle has five spaces between the digits, so four do not match.
        QTest::newRow("four spaces are no channel pair") << "A 3    4 B"
                                                         << "A 3    4 B";
        QTest::newRow("earlier step feeds a later one") << "* FROM CLIP NAME: AUD 1     2 X"
                                                        << "X";
        QTest::newRow("nothing to remove") << "001  V  C  01:00:00:00"
                                           << "001  V  C  01:00:00:00";
    }
    void cleansText()
    {
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        CleanEdlText(text);
        QCOMPARE(text, cleaned);
    }

    void agreesWithPlainDeletionOnGeneratedText()
    {
        const QStringList pieces{"*",
                                 "* ",
                                 "*  ",
                                 "FROM CLIP NAME: ",
                                 "from clip name: ",
                                 "AUD",
                                 "aud",
                                 "A",
                                 "U",
                                 "D",
                                 " ",
                                 "\r\n",
                                 "\r",
                                 "\n",
                                 " 3     4 ",
                                 " 1     2 ",
                                 "3",
                                 "1",
                                 "4",
                                 "2",
                                 "     ",
                                 "X",
                                 "\u0131",
                                 "\u00C4",
                                 ":"};
        QRandomGenerator random(42);
        for (int t = 0; t < 3000; ++t) {
            QString text;
            // Between 0 and 39 pieces. The single letters, digits and space runs let markers and
            // near-misses form across piece boundaries.
            const int n = int(random.bounded(0, 40));
            for (int k = 0; k < n; ++k)
                text += pieces[random.bounded(pieces.size())];
            QString cleaned = text;
            CleanEdlText(cleaned);
            QCOMPARE(cleaned, referenceClean(text));
        }
    }

    void secondCleanRemovesWhatTheFirstBroughtTogether()
    {
        const QStringList once = CleanHeldLines({"XAAUDUDY"});
        QCOMPARE(once, QStringList{"XAUDY"});
        // The "AUD" created by the first pass goes in the second.
        QCOMPARE(CleanHeldLines(once), QStringList{"XY"});
    }

    void cleanupJoinsLinesAndSplitsAgain()
    {
        // A line ending in a space is joined with a following comment line; the clip-name comment is
        // gone before that step, so its line stays apart.
        const QStringList held{"001  A3  C  01:00:00:00 ", "*SOURCE FILE: X", "* FROM CLIP NAME:  SONG.MP3"};
        QCOMPARE(CleanHeldLines(held), (QStringList{"001  A3  C  01:00:00:00SOURCE FILE: X", " SONG.MP3"}));
    }
};

// The cleanup functions need no application object or event loop.
QTEST_APPLESS_MAIN(TestCleanup)
#include "tst_cleanup.moc"
