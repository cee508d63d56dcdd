// The German text of each kind of timeline warning, once: the readers' tests compare kinds, lines and
// clips, so this is where a changed word shows.

#include "timeline/timelinewarning.h"

#include <QTest>

#include <functional>

using namespace tarvello;

using Kind = TimelineWarning::Kind;

// Registers TimelineWarning with Qt's meta-type system so it can be a QTest column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(tarvello::TimelineWarning)

namespace {

// Builds a clip warning tied to /cuts/reel1.xml, a name textWithFile relies on. A line of 0 gives
// text without the "(Zeile …)" part.
TimelineWarning clip(Kind kind, const QString &name, int line)
{
    TimelineWarning warning;
    warning.kind = kind;
    warning.file = QStringLiteral("/cuts/reel1.xml");
    warning.clip = name;
    warning.line = line;
    return warning;
}

// Takes the warning by value, lets the setter change that copy and returns it, so each row is
// built in one expression.
TimelineWarning with(TimelineWarning warning, const std::function<void(TimelineWarning &)> &set)
{
    set(warning);
    return warning;
}

} // namespace

class TestTimelineWarnings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textOfEachKind_data()
    {
        QTest::addColumn<TimelineWarning>("warning");
        QTest::addColumn<QString>("text");
        const QString notPlaced = QStringLiteral("Clip \"Song.wav\" (Zeile 7) kann nicht platziert werden: ");
        // The name is passed with spaces around it and must appear trimmed. from and to print as
        // "Ende 20 vor dem Anfang 50", end first.
        QTest::newRow("clip ends before its start")
            << with(clip(Kind::ClipEndsBeforeStart, " Song.wav ", 7),
                    [](TimelineWarning &w) {
                        w.from = 50;
                        w.to = 20;
                    })
            << notPlaced + "Ende 20 vor dem Anfang 50; er fehlt in der Musikfolge.";
        QTest::newRow("clip without bounds, no line")
            << clip(Kind::ClipWithoutBounds, "Song.wav", 0)
            << "Clip \"Song.wav\" kann nicht platziert werden: ohne Anfang oder Ende; er fehlt in der "
               "Musikfolge.";
        QTest::newRow("clip in a missing sequence")
            << with(clip(Kind::ClipMissingSequence, "Song.wav", 7),
                    [](TimelineWarning &w) { w.label = QStringLiteral("seq-9"); })
            << notPlaced + "verweist auf die Sequenz \"seq-9\", die die Datei nicht enthält; er fehlt in der "
                           "Musikfolge.";
        QTest::newRow("clip without duration") << clip(Kind::ClipWithoutDuration, "Song.wav", 7)
                                               << notPlaced + "ohne Dauer; er fehlt in der Musikfolge.";
        QTest::newRow("clip of negative duration")
            << with(clip(Kind::ClipNegativeDuration, "Song.wav", 7),
                    [](TimelineWarning &w) {
                        // amount and rate appear as given, -12.5 at 24 per second, with no
                        // conversion to frames.
                        w.amount = -12.5;
                        w.rate = 24;
                    })
            << notPlaced + "negative Dauer -12.5 bei 24 je Sekunde; er fehlt in der Musikfolge.";
        QTest::newRow("clip before the start")
            << with(clip(Kind::ClipBeforeStart, "Song.wav", 7),
                    [](TimelineWarning &w) { w.label = QStringLiteral("01:00:00:00"); })
            << "Clip \"Song.wav\" (Zeile 7) beginnt vor dem Anfang der Zeitleiste; gezählt ab 01:00:00:00.";
        QTest::newRow("fcpxml clip reversed")
            << clip(Kind::FcpxmlClipReversed, "Song.wav", 9)
            << "Clip \"Song.wav\" (Zeile 9) endet vor seinem Anfang; nicht gezählt.";
        QTest::newRow("fcpxml time map backwards")
            << clip(Kind::FcpxmlTimeMapBackwards, "Song.wav", 9)
            << "Clip \"Song.wav\" (Zeile 9) hat eine Tempoänderung (timeMap), deren Zeiten rückwärts laufen; "
               "ihr Inhalt ist nicht gezählt.";
        QTest::newRow("fcpxml missing reference")
            << with(clip(Kind::FcpxmlMissingReference, "Song.wav", 9),
                    [](TimelineWarning &w) { w.label = QStringLiteral("r4"); })
            << "Clip \"Song.wav\" (Zeile 9) verweist auf \"r4\", das die Datei nicht enthält; nicht gezählt.";
        QTest::newRow("fcpxml clip wholly before the start")
            << with(clip(Kind::FcpxmlClipBeforeStart, "Song.wav", 9),
                    [](TimelineWarning &w) { w.label = QStringLiteral("01:00:00:00"); })
            << "Clip \"Song.wav\" (Zeile 9) liegt vor dem Anfang der Zeitleiste (01:00:00:00); nicht "
               "gezählt.";
        QTest::newRow("fcpxml clip partly before the start")
            << with(clip(Kind::FcpxmlClipPartlyBeforeStart, "Song.wav", 9),
                    [](TimelineWarning &w) { w.label = QStringLiteral("01:00:00:00"); })
            << "Clip \"Song.wav\" (Zeile 9) beginnt vor dem Anfang der Zeitleiste (01:00:00:00); gezählt ab "
               "dem Anfang.";
        // music set to true makes the judged result read "Musik"; the role itself is quoted as
        // written.
        QTest::newRow("fcpxml role judged by the name")
            << with(clip(Kind::FcpxmlRoleByExtension, "Song.wav", 9),
                    [](TimelineWarning &w) {
                        w.label = QStringLiteral("Titles");
                        w.music = true;
                    })
            << "Clip \"Song.wav\" (Zeile 9) hat die Rolle \"Titles\", die weder Musik noch Dialog oder "
               "Effekte "
               "ist; nach der Dateiendung beurteilt: Musik.";
        // Twelve names, S1 to S12. The text names the first as read, lists the next ten, S2 to
        // S11, and counts the one left over as "1 weitere".
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append(QStringLiteral("S%1").arg(i));
        QTest::newRow("several sequences, a long list cut")
            << with(TimelineWarning{},
                    [&](TimelineWarning &w) {
                        w.kind = Kind::SeveralSequences;
                        w.names = twelve;
                    })
            << "Die Datei enthält 12 Sequenzen: gelesen \"S1\", nicht gelesen \"S2\", \"S3\", \"S4\", "
               "\"S5\", "
               "\"S6\", \"S7\", \"S8\", \"S9\", \"S10\", \"S11\" und 1 weitere.";
        // label names the project that was read, which here is not the first of names.
        QTest::newRow("several projects") << with(TimelineWarning{}, [](TimelineWarning &w) {
            w.kind = Kind::SeveralProjects;
            w.names = QStringList{"Cut", "Cut 2"};
            w.label = QStringLiteral("Cut 2");
        }) << "Die Datei enthält 2 Projekte (\"Cut\", \"Cut 2\"); gelesen wurde \"Cut 2\".";
        QTest::newRow("fcpxml without a rate")
            << with(TimelineWarning{}, [](TimelineWarning &w) { w.kind = Kind::FcpxmlNoFrameRate; })
            << "Das Format der Sequenz nennt keine Bildrate; gerechnet mit 25.";
        QTest::newRow("otio without a rate")
            << with(TimelineWarning{}, [](TimelineWarning &w) { w.kind = Kind::OtioNoFrameRate; })
            << "Die Zeitleiste nennt keine Bildrate; gerechnet mit 25.";
        QTest::newRow("otio at an audio rate only")
            << with(TimelineWarning{},
                    [](TimelineWarning &w) {
                        w.kind = Kind::OtioAudioRateOnly;
                        w.amount = 48000;
                    })
            << "Die Zeitleiste zählt ihre Zeiten mit 48000 je Sekunde (Audio) und nennt keine Bildrate; "
               "gerechnet mit 25.";
        QTest::newRow("edl drop frame at a rate without it")
            << with(TimelineWarning{},
                    [](TimelineWarning &w) {
                        // line gives the "Zeile 3:" prefix, and label holds the rate as text.
                        w.kind = Kind::EdlDropFrameAtRate;
                        w.line = 3;
                        w.label = QStringLiteral("25");
                    })
            << "Zeile 3: Die EDL hat Drop-Frame-Timecode, die Bildrate 25 kennt keinen; ihre Timecodes "
               "werden "
               "als Non-Drop gelesen";
        // lines and names run in parallel, one event name per line. Events are counted by distinct
        // name: here 1 line of 1 event takes the singular, and in the next row three lines come
        // from two events, 001 and 003.
        QTest::newRow("edl timecodes unreadable, one line")
            << with(TimelineWarning{},
                    [](TimelineWarning &w) {
                        w.kind = Kind::EdlUnreadableTimecodes;
                        w.label = QStringLiteral("25");
                        w.lines = {4};
                        w.names = QStringList{"002"};
                    })
            << "Bei 25 fps gibt es die Timecodes von 1 Ereigniszeile aus 1 Ereignis nicht; sie fehlen in der "
               "Musikfolge: Zeile 4 (Ereignis 002)";
        QTest::newRow("edl timecodes unreadable, lines of two events")
            << with(TimelineWarning{},
                    [](TimelineWarning &w) {
                        w.kind = Kind::EdlUnreadableTimecodes;
                        w.label = QStringLiteral("25");
                        w.lines = {1, 5, 7};
                        w.names = QStringList{"001", "003", "003"};
                    })
            << "Bei 25 fps gibt es die Timecodes von 3 Ereigniszeilen aus 2 Ereignissen nicht; sie fehlen in "
               "der "
               "Musikfolge: Zeile 1 (Ereignis 001), Zeile 5 (Ereignis 003), Zeile 7 (Ereignis 003)";
        // label is the timeline's own rate, the one used for counting, and otherLabel is the rate
        // that was asked for.
        QTest::newRow("rate asked differs") << with(TimelineWarning{}, [](TimelineWarning &w) {
            w.kind = Kind::RateAskedDiffers;
            w.label = QStringLiteral("23.976");
            w.otherLabel = QStringLiteral("25");
        }) << "Die Zeitleiste hat 23.976 Bilder je Sekunde, nicht 25; gerechnet mit 23.976.";
        // Builds a session warning over two music tracks of 92 and 1 clips, which shows both
        // "Clips" and the singular "Clip". An empty pattern gives the default wording; a non-empty
        // one is shown in brackets as the tracks chosen.
        const auto tracks = [](Kind kind, const QString &patterns = {}) {
            return with(TimelineWarning{}, [=](TimelineWarning &w) {
                w.kind = kind;
                w.label = patterns;
                w.names = QStringList{"Music 1 (Stereo)", "MX"};
                w.counts = {92, 1};
            });
        };
        QTest::newRow("session without music by default")
            << tracks(Kind::SessionNoMusic)
            << "Keine Musik gefunden: keine aktive, nicht stumm geschaltete Musikspur hat hörbare Clips. "
               "Musikspuren der Sitzung: \"Music 1 (Stereo)\" (92 Clips), \"MX\" (1 Clip). Bitte die "
               "Musikspuren wählen (--music-tracks).";
        QTest::newRow("session without music on the tracks chosen")
            << tracks(Kind::SessionNoMusic, QStringLiteral("Dialog*"))
            << "Keine Musik gefunden: die gewählten Spuren (Dialog*) haben keine hörbaren Clips. Musikspuren "
               "der Sitzung: \"Music 1 (Stereo)\" (92 Clips), \"MX\" (1 Clip). Bitte andere Musikspuren "
               "wählen (--music-tracks).";
        QTest::newRow("session tracks taken")
            << tracks(Kind::SessionTracksTaken)
            << "Musik gelesen von den Spuren \"Music 1 (Stereo)\" (92 Clips), \"MX\" (1 Clip).";
        QTest::newRow("session tracks left out as muted")
            << tracks(Kind::SessionTracksMuted)
            << "Nicht gelesen, da stumm geschaltet: \"Music 1 (Stereo)\" (92 Clips), \"MX\" (1 Clip).";
    }
    // Compares the whole text, so any changed word, quote or punctuation mark fails.
    void textOfEachKind()
    {
        QFETCH(TimelineWarning, warning);
        QTEST(TimelineWarningText(warning), "text");
    }

    // A list over several files names each warning's file by its name.
    void textWithFile()
    {
        TimelineWarning warning = clip(Kind::ClipWithoutDuration, "Song.wav", 0);
        QCOMPARE(
            TimelineWarningTextWithFile(warning),
            QStringLiteral("reel1.xml: Clip \"Song.wav\" kann nicht platziert werden: ohne Dauer; er fehlt "
                           "in der Musikfolge."));
    }
};

QTEST_APPLESS_MAIN(TestTimelineWarnings)
#include "tst_timelinewarnings.moc"
