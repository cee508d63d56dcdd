/*
 * Checks the pattern that picks timecodes and clip names out of cleaned EDL text, and the cue
 * pattern that reads the listing back. The eleven-line example and hand-picked clip names pin down
 * which names are listed. Generated texts and real EDL files then compare OurMatches with a
 * QRegularExpression that ReferencePattern builds for the same pattern. EdlLikeGenerator makes the
 * texts from fixed seeds, and one test guards that matching stays linear on a large input.
 */
#include "common/patternreference.h"
#include "edl/cleanup.h"
#include "edl/edlfile.h"
#include "edl/eventlisting.h"
#include "edl/musicpattern.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace tarvello;

namespace {

// Runs held-line clean-up and the listing build on the given lines and returns the listed lines.
QStringList listing(const QStringList &held)
{
    return BuildEventListing(CleanHeldLines(held)).lines;
}

// Four events, each an event line with four timecodes followed by its clip-name line. Only the
// first clip name can be swapped, so each test row changes one thing.
QStringList elevenLines(const QString &firstClipName = QStringLiteral("SUNRISE THEME.MP3"))
{
    return {
        "TITLE: FILM 01",
        "FCM: NON-DROP FRAME",
        "",
        "001  SONG1    A3    C        00:00:10:00 00:00:40:12 01:00:05:00 01:00:35:12",
        "* FROM CLIP NAME:  " + firstClipName,
        "002  INTERV   V     C        02:00:00:00 02:00:05:00 01:00:35:12 01:00:40:12",
        "* FROM CLIP NAME:  INTERVIEW 01.MOV",
        "003  SONG2    A3    C        00:00:00:00 00:00:10:00 01:00:40:12 01:00:50:12",
        "* FROM CLIP NAME:  Night Drive.mp3",
        "004  SONG3    A3    C        00:00:00:00 00:00:20:00 01:00:50:12 01:01:10:12",
        "* FROM CLIP NAME:  CLAUDIA.WAV",
    };
}

QString listingLine(const QString &recordIn, const QString &recordOut, const QString &name)
{
    return FormatListingLine(recordIn, recordOut, name);
}

// Builds EDL-like texts that exercise every rule of the patterns.
class EdlLikeGenerator
{
public:
    // A given seed always yields the same sequence of texts.
    explicit EdlLikeGenerator(quint32 seed) : fRandom(seed) {}

    QString listingText()
    {
        QString text;
        if (chance(10))
            text += "TITLE: GENERATED " + name() + lineBreak();
        // Gives 0 to 7 events, since the upper bound is exclusive. Each event gets a three-digit
        // number: e = 0 gives "001".
        const int events = int(fRandom.bounded(0, 8));
        for (int e = 0; e < events; ++e) {
            text += QStringLiteral("%1  REEL%2  %3  C        ")
                        .arg(e + 1, 3, 10, QChar('0'))
                        .arg(e)
                        .arg(pick({"A3", "V", "AA", "A"}));
            // Three separators join the four timecodes, and either a timecode or a separator may
            // be malformed, which the pattern must reject.
            for (int t = 0; t < 4; ++t) {
                text += timecode();
                if (t < 3)
                    text += separator();
            }
            if (chance(5))
                text += name(); // text running on after the timecodes
            // 85 % of events put a line break and one of five clip-name prefixes after the
            // timecodes. The rest run the clip name onto the same line.
            if (!chance(15)) {
                text += lineBreak();
                text += pick({"* FROM CLIP NAME:  ", "*FROM CLIP NAME: ", " ", "", "*  "});
            }
            // The clip name is left out in 20 % of events and the closing break in 10 %, so events
            // also run into each other.
            if (!chance(20))
                text += clipName();
            if (!chance(10))
                text += lineBreak();
        }
        // A final clip name with no event in front covers text that ends in a name.
        if (chance(10))
            text += clipName();
        return text;
    }

    QString cueText()
    {
        QString text;
        const int lines = int(fRandom.bounded(0, 6));
        for (int l = 0; l < lines; ++l) {
            // Each cue line pairs two timecodes across one of four gaps, then an optional filler
            // before a clip name.
            text += timecode() + pick({"      ", "     ", "       ", "\t"}) + timecode();
            text += pick({"        ", "", " x "}) + clipName() + lineBreak();
        }
        return text;
    }

private:
    QRandomGenerator fRandom;

    // bounded(100) yields 0 to 99, so percent is the chance out of 100.
    bool chance(int percent) { return int(fRandom.bounded(100)) < percent; }
    QString pick(std::initializer_list<const char *> items)
    {
        const auto i = fRandom.bounded(int(items.size()));
        return QString::fromUtf8(*(items.begin() + i));
    }
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + fRandom.bounded(10));
        return s;
    }
    QString timecode()
    {
        // 3 % of timecodes get a one-digit third field, the form that the one-digit-field test
        // rejects.
        if (chance(3))
            return digits(2) + ":" + digits(2) + ":" + digits(1) + ":" + digits(2); // malformed
        return digits(2) + ":" + digits(2) + ":" + digits(2) + ":" + digits(2);
    }
    QString separator()
    {
        // The two draws are separate: two spaces 4 %, a tab 96 % × 3 % ≈ 2.9 %, and one space the
        // remaining ≈ 93.1 %.
        if (chance(4))
            return "  ";
        if (chance(3))
            return "\t";
        return " ";
    }
    // CRLF is listed twice, so it comes up half the time, and LF and CR a quarter each.
    QString lineBreak() { return pick({"\r\n", "\r\n", "\n", "\r"}); }
    QString name()
    {
        // Capitals, small letters, digits, umlauts, ß and punctuation are mixed, so names fall
        // both inside and outside the name class.
        static const QString alphabet =
            QString::fromUtf8("ABCXYZ abcxyz 0129 ÄÖÜäöüß-_.'\",()[]:;!?@\\^`~é€");
        QString s;
        const int n = int(fRandom.bounded(0, 10));
        for (int i = 0; i < n; ++i)
            s += alphabet[fRandom.bounded(alphabet.size())];
        // The appended character lies outside the Basic Multilingual Plane and takes two UTF-16
        // code units.
        if (chance(3))
            s += QString::fromUtf8("🎵");
        return s;
    }
    QString clipName()
    {
        // The character before the extension is a dot one time in three. The extensions include
        // small-letter and near-miss ones such as AIFFX and MP, so many names must fail to match.
        const QString before = pick({".", ".", ".", "_", " ", "x", "ä", "\r", "🎵"});
        const QString ext =
            pick({"MP3", "WAV", "M4A", "AIF", "AIFF", "NEW", "mp3", "MOV", "Wav", "AIFFX", "MP"});
        return name() + before + ext + (chance(20) ? name() : QString());
    }
};

} // namespace

class TestMusicPattern : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheElevenLineExample()
    {
        const QStringList lines = listing(elevenLines());
        QCOMPARE(lines, (QStringList{listingLine("01:00:05:00", "01:00:35:12", " SUNRISE THEME.MP3"),
                                     listingLine("01:00:35:12", "01:00:40:12", " CLIA.WAV")}));
        // 54 characters: two timecodes of 11 each and the 18-character name leave 14 characters of
        // padding.
        QCOMPARE(lines.first().size(), 54);
    }

    void clipNamesOutsideTheNameClass_data()
    {
        QTest::addColumn<QString>("clipName");
        QTest::addColumn<QString>("firstListed");
        // Each row swaps the first clip name and states the first listed line. The name starts
        // after the last character outside the name class, and when the text right before the dot
        // is outside it, the match moves on to " CLIA.WAV" further down.
        QTest::newRow("small letters before a space keep the rest")
            << "Sunrise THEME.MP3" << listingLine("01:00:05:00", "01:00:35:12", " THEME.MP3");
        QTest::newRow("small letter at the start cut off")
            << "sONG.MP3" << listingLine("01:00:05:00", "01:00:35:12", "ONG.MP3");
        QTest::newRow("small letter right before the dot: next name taken")
            << "Song.MP3" << listingLine("01:00:05:00", "01:00:35:12", " CLIA.WAV");
        QTest::newRow("small-letter word before the dot: next name taken")
            << "Sunrise theme.MP3" << listingLine("01:00:05:00", "01:00:35:12", " CLIA.WAV");
        QTest::newRow("AIF not listed")
            << "SUNRISE.AIF" << listingLine("01:00:05:00", "01:00:35:12", " CLIA.WAV");
        QTest::newRow("AIFF listed") << "SUNRISE.AIFF"
                                     << listingLine("01:00:05:00", "01:00:35:12", " SUNRISE.AIFF");
        QTest::newRow("NEW listed") << "SUNRISE.NEW"
                                    << listingLine("01:00:05:00", "01:00:35:12", " SUNRISE.NEW");
        QTest::newRow("small-letter extension not listed")
            << "SUNRISE.mp3" << listingLine("01:00:05:00", "01:00:35:12", " CLIA.WAV");
        QTest::newRow("umlauts of the name class kept")
            << "ÄRGER ÜBER ÖL.MP3" << listingLine("01:00:05:00", "01:00:35:12", " ÄRGER ÜBER ÖL.MP3");
        // The listed name starts after the ß, so only "E.MP3" remains.
        QTest::newRow("sharp s is outside the name class")
            << "STRAßE.MP3" << listingLine("01:00:05:00", "01:00:35:12", "E.MP3");
        QTest::newRow("any character before the extension")
            << "SUNRISE_MP3" << listingLine("01:00:05:00", "01:00:35:12", " SUNRISE_MP3");
    }
    void clipNamesOutsideTheNameClass()
    {
        QFETCH(QString, clipName);
        QFETCH(QString, firstListed);
        // value(0) gives an empty string when nothing is listed, so a missing match also fails the
        // comparison.
        QCOMPARE(listing(elevenLines(clipName)).value(0), firstListed);
    }

    void timecodesMustBeOneSpaceApart_data()
    {
        QTest::addColumn<QString>("eventLine");
        QTest::newRow("two spaces") << "001  A  C  00:00:10:00  00:00:40:12 01:00:05:00 01:00:35:12";
        QTest::newRow("tab") << "001  A  C  00:00:10:00 00:00:40:12\t01:00:05:00 01:00:35:12";
        QTest::newRow("one-digit field") << "001  A  C  00:00:10:00 00:00:40:12 01:00:5:00 01:00:35:12";
    }
    void timecodesMustBeOneSpaceApart()
    {
        QFETCH(QString, eventLine);
        // A valid clip-name line follows each event line, so the empty result comes from the
        // timecodes alone.
        QCOMPARE(listing({eventLine, "* FROM CLIP NAME:  SONG.MP3"}), QStringList{});
    }

    void textWithoutEvents()
    {
        QCOMPARE(listing({}), QStringList{});
        // A name with an extension but no event line in front lists nothing.
        QCOMPARE(listing({"TITLE: NOTHING", "SONG.MP3"}), QStringList{});
    }

    // Thousands of video events and no music name after them: the search must stay linear. A
    // backtracking engine needs minutes here; this finishes at once or the test times out.
    void pathologicalEdlStaysLinear()
    {
        QStringList held{"001  A3  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00",
                         "* FROM CLIP NAME:  OPENING.WAV"};
        for (int e = 0; e < 20000; ++e) {
            held << "002  V  C  00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00";
            held << "* FROM CLIP NAME:  interview take " + QString::number(e) + ".mov";
        }
        // Only the first event, with its WAV name, is listed. None of the 20000 small-letter .mov
        // names is.
        QCOMPARE(listing(held).size(), 1);
    }

    void realEdlsAgreeWithBacktrackingEngine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("events");
        QTest::newRow("tv music list") << "tv-music-list-lf.edl" << 460;
        QTest::newRow("dialogue reel") << "dialogue-reel-aif-mp3.edl" << 1;
        QTest::newRow("audio list") << "audio-list-wav-no-final-newline.edl" << 108;
        QTest::newRow("rough cut with BOM") << "rough-cut-bom-umlaut.edl" << 496;
        QTest::newRow("video list") << "file128-star-no-space.edl" << 0;
    }
    void realEdlsAgreeWithBacktrackingEngine()
    {
        QFETCH(QString, file);
        QFETCH(int, events);
        // The real files go through reading, held-line clean-up and joining with CRLF before
        // either engine sees the text.
        const QString text = JoinLines(CleanHeldLines(ReadEdlLines(TARVELLO_TEST_DATA "/corpus/" + file)));
        const QRegularExpression re = ReferencePattern(MusicPattern::Listing);
        const QStringList actual = OurMatches(MusicPattern::Listing, text);
        QCOMPARE(actual, ReferenceMatches(re, text));
        // The event count is checked too, so a change that shifted both engines the same way would
        // still fail.
        QCOMPARE(actual.size(), events);
    }

    void agreesWithBacktrackingEngine_data()
    {
        // The pattern is passed as int so that the enum fits a test data column.
        QTest::addColumn<int>("pattern");
        QTest::newRow("listing pattern") << int(MusicPattern::Listing);
        QTest::newRow("cue pattern") << int(MusicPattern::Cue);
    }
    void agreesWithBacktrackingEngine()
    {
        QFETCH(int, pattern);
        const auto which = MusicPattern(pattern);
        const QRegularExpression re = ReferencePattern(which);
        QVERIFY2(re.isValid(), qPrintable(re.errorString()));
        // The seed differs per pattern, so the listing run and the cue run see different texts.
        EdlLikeGenerator generator(20261213 + pattern);
        int texts = 0, matches = 0;
        for (int i = 0; i < 4000; ++i) {
            QString text = which == MusicPattern::Listing ? generator.listingText() : generator.cueText();
            // Only even-numbered listing texts are cleaned first, so the matcher is also compared
            // on raw text.
            if (which == MusicPattern::Listing && i % 2 == 0)
                CleanEdlText(text);
            const QStringList expected = ReferenceMatches(re, text);
            const QStringList actual = OurMatches(which, text);
            if (actual != expected) {
                // The text is printed percent-encoded, with space, colon, dot, star, minus and
                // underscore left readable, so control and non-ASCII characters show before the
                // comparison fails.
                qWarning().noquote() << "text:" << text.toUtf8().toPercentEncoding(" :.*-_");
                QCOMPARE(actual, expected);
            }
            ++texts;
            matches += int(expected.size());
        }
        QVERIFY(matches > texts / 4); // the generator must produce matches, not only misses
    }
};

QTEST_APPLESS_MAIN(TestMusicPattern)
#include "tst_musicpattern.moc"
