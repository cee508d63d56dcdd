/*
 * Runs the timecode helpers through table-driven Qt tests. TimecodeToFrames turns text timecodes
 * into frame counts, FrameDifference subtracts them, and FramesToTimecode and FramesToMinSec
 * format the result. ReadFrameRate parses rates according to a locale, and ZeroPad pads single
 * fields. Failures arrive as Error exceptions whose message() text is compared exactly, so
 * rewording a message breaks these rows. Each _data slot fills columns that the slot of the same
 * name reads back with QFETCH, using the same names and types.
 */
#include "base/errors.h"
#include "edl/timecode.h"

#include <QTest>

using namespace tarvello;

class TestTimecode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void durations_data()
    {
        QTest::addColumn<QString>("tcIn");
        QTest::addColumn<QString>("tcOut");
        QTest::addColumn<QString>("frameRate");
        QTest::addColumn<QString>("withFrames");
        QTest::addColumn<QString>("withoutFrames");
        // At 25 fps the span is 30 s × 25 + 12 = 762 frames. The full form keeps the 12 frames and
        // the min:sec form drops them.
        QTest::newRow("thirty seconds and 12 frames") << "01:00:05:00"
                                                      << "01:00:35:12"
                                                      << "25"
                                                      << "00:00:30:12"
                                                      << "00:30";
        QTest::newRow("five seconds") << "01:00:35:12"
                                      << "01:00:40:12"
                                      << "25"
                                      << "00:00:05:00"
                                      << "00:05";
        // 1499 frames are 59 s and 24 frames, and min:sec truncates this to 00:59 instead of
        // rounding up to 01:00.
        QTest::newRow("frames dropped, not rounded") << "00:00:00:00"
                                                     << "00:00:59:24"
                                                     << "25"
                                                     << "00:00:59:24"
                                                     << "00:59";
        // Twelve frames make zero whole seconds, and a zero min:sec result is shown as 00:01
        // instead of 00:00.
        QTest::newRow("under a second shows 00:01") << "00:00:00:00"
                                                    << "00:00:00:12"
                                                    << "25"
                                                    << "00:00:00:12"
                                                    << "00:01";
        QTest::newRow("zero length shows 00:01") << "10:00:00:00"
                                                 << "10:00:00:00"
                                                 << "24"
                                                 << "00:00:00:00"
                                                 << "00:01";
        // The frame field is not checked against the rate: 45 frames at 25 fps normalise to 1 s
        // and 20 frames.
        QTest::newRow("frame field above the rate") << "00:00:00:00"
                                                    << "00:00:00:45"
                                                    << "25"
                                                    << "00:00:01:20"
                                                    << "00:01";
        // The min:sec form carries no hours, so exactly one hour leaves 00:00 there, which then
        // shows as 00:01.
        QTest::newRow("whole hour hides in min:sec") << "00:00:00:00"
                                                     << "01:00:00:00"
                                                     << "25"
                                                     << "01:00:00:00"
                                                     << "00:01";
        QTest::newRow("hour plus minute") << "00:00:00:00"
                                          << "01:01:05:00"
                                          << "25"
                                          << "01:01:05:00"
                                          << "01:05";
        // The in point 00:00:01:05 is 30 frames, so the difference is −30. Each field of the split
        // gets its own minus sign, giving −1 s and −5 frames.
        QTest::newRow("negative keeps signs per field") << "00:00:01:05"
                                                        << "00:00:00:00"
                                                        << "25"
                                                        << "00:00:-1:-5"
                                                        << "00:-1";
        // −10 frames are zero whole seconds, so min:sec falls back to 00:01, as it does for zero
        // length.
        QTest::newRow("negative frames only") << "00:00:00:10"
                                              << "00:00:00:00"
                                              << "25"
                                              << "00:00:00:-10"
                                              << "00:01";
        // Under the German locale 29,97 reads as 29.97. 60 s at that rate give 1798 frames, and
        // splitting by the whole part 29 yields exactly 62 s, hence 01:02.
        QTest::newRow("fractional rate, whole-part base") << "00:00:00:00"
                                                          << "00:01:00:00"
                                                          << "29,97"
                                                          << "00:01:02:00"
                                                          << "01:02";
        // At 60 fps this is 359999 s × 60 + 99 = 21600039 frames, which split into 360000 s and 39
        // frames. The hour field grows to three digits instead of wrapping.
        QTest::newRow("hours do not wrap") << "00:00:00:00"
                                           << "99:59:59:99"
                                           << "60"
                                           << "100:00:00:39"
                                           << "00:01";
    }
    void durations()
    {
        QFETCH(QString, tcIn);
        QFETCH(QString, tcOut);
        QFETCH(QString, frameRate);
        QFETCH(QString, withFrames);
        QFETCH(QString, withoutFrames);
        // The German locale lets the comma rates in the table parse. The one parsed rate serves
        // both ends and the formatting.
        const double rate = ReadFrameRate(frameRate, QLocale(QLocale::German, QLocale::Germany));
        // Out minus in, so an in point later than the out point gives a negative count.
        const qint32 d = FrameDifference(TimecodeToFrames(tcOut, rate), TimecodeToFrames(tcIn, rate));
        QCOMPARE(FramesToTimecode(d, rate), withFrames);
        QCOMPARE(FramesToMinSec(d, rate), withoutFrames);
    }

    void roundsHalfToEven()
    {
        // 1 s at 24.5 fps is 24.5 frames, a tie that rounds to the even 24. 3 s give 73.5, which
        // rounds to the even 74. A zero rate yields std::nullopt instead of a count.
        QCOMPARE(TimecodeToFrames(u"00:00:01:00", 24.5), 24.0);
        QCOMPARE(TimecodeToFrames(u"00:00:03:00", 24.5), 74.0);
        QCOMPARE(TimecodeToFrames(u"00:00:01:00", 0), std::nullopt);
    }

    // The same digits are read under different locales, and the decimal separator must follow the
    // locale passed in.
    void readsFrameRateByLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("integer under German") << "de_DE"
                                              << "25" << 25.0;
        QTest::newRow("comma under German") << "de_DE"
                                            << "29,97" << 29.97;
        QTest::newRow("dot under English") << "en_US"
                                           << "29.97" << 29.97;
        QTest::newRow("integer under English") << "en_US"
                                               << "24" << 24.0;
    }
    void readsFrameRateByLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ReadFrameRate(text, QLocale(locale)), value);
    }

    void refusesFrameRates_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("dot under German") << "de_DE"
                                          << "29.97";
        // A dot under German and a comma under English are both refused, with no fallback to the
        // other separator.
        QTest::newRow("comma under English") << "en_US"
                                             << "29,97";
        // A group separator is refused even under a locale that uses one, so 1,000 does not read
        // as 1000.
        QTest::newRow("group separator") << "en_US"
                                         << "1,000";
        QTest::newRow("letters") << "de_DE"
                                 << "abc";
        QTest::newRow("empty") << "de_DE"
                               << "";
        // Infinite, not-a-number and overflowing values are refused like any other bad text, with
        // the same message.
        QTest::newRow("infinity") << "en_US"
                                  << "inf";
        QTest::newRow("not a number") << "en_US"
                                      << "nan";
        QTest::newRow("overflow") << "en_US"
                                  << "1e999";
    }
    void refusesFrameRates()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        try {
            ReadFrameRate(text, QLocale(locale));
            // Reached only if ReadFrameRate returns without throwing, which fails the row.
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QString("'%1' is not a valid floating point value").arg(text));
        }
    }

    void failures_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("tcOut");
        QTest::addColumn<QString>("message");
        // A zero rate gives no frame count, and the failure is reported with an empty quoted
        // value.
        QTest::newRow("rate 0: no frame count") << 0.0 << "00:00:10:00"
                                                << "'' is not a valid floating point value";
        // 0.5 fps has a whole-part base of 0, so the conversion divides by zero instead of
        // producing a count.
        QTest::newRow("rate below 1: zero base") << 0.5 << "00:00:10:00"
                                                 << "Division by zero";
        // 359999 s × 20000 = 7199980000 frames, more than a qint32 holds, so the difference is
        // refused as an integer.
        QTest::newRow("difference beyond 32 bits") << 20000.0 << "99:59:59:00"
                                                   << "'7199980000' is not a valid integer value";
    }
    void failures()
    {
        QFETCH(double, rate);
        QFETCH(QString, tcOut);
        QFETCH(QString, message);
        try {
            // FramesToMinSec is also called, so a row can fail while formatting. Rows that throw
            // earlier never reach it.
            const qint32 d =
                FrameDifference(TimecodeToFrames(tcOut, rate), TimecodeToFrames(u"00:00:00:00", rate));
            FramesToMinSec(d, rate);
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void negativeRateBelowOneUsesBaseMinusOne()
    {
        // floor(-0.5) is -1, so nothing divides by zero.
        QCOMPARE(FramesToTimecode(-30, -0.5), QString("00:00:30:00"));
    }

    void zeroPads_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("one digit") << qint64(5) << "05";
        QTest::newRow("zero") << qint64(0) << "00";
        // The width is a minimum, and longer values are kept whole.
        QTest::newRow("wider than width") << qint64(100) << "100";
        // Negative values come back unpadded, which is how the −1 and −5 fields in the timecode
        // rows above are written.
        QTest::newRow("negative never padded") << qint64(-5) << "-5";
        QTest::newRow("negative two digits") << qint64(-10) << "-10";
    }
    void zeroPads()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(ZeroPad(value, 2), text);
    }
};

QTEST_APPLESS_MAIN(TestTimecode)
#include "tst_timecode.moc"
