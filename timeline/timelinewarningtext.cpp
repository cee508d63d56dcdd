// Every German text a timeline warning is told with.

#include "timeline/timelinewarning.h"

#include <QFileInfo>

#include <algorithm>

namespace tarvello {

namespace {

using Kind = TimelineWarning::Kind;

// The clip's name is trimmed, and the line is shown only when positive.
QString clipAndLine(const QString &clip, int line)
{
    const QString name = QStringLiteral("Clip \"%1\"").arg(clip.trimmed());
    return line > 0 ? name + QStringLiteral(" (Zeile %1)").arg(line) : name;
}

} // namespace

// Only the first ten names are quoted. With 13 names the text ends in " und 3 weitere", and an
// empty list gives an empty string.
QString QuotedNameList(const QStringList &names)
{
    constexpr qsizetype kShown = 10;
    QStringList quoted;
    for (qsizetype i = 0; i < std::min(names.size(), kShown); ++i)
        quoted.append(u'"' + names[i] + u'"');
    QString text = quoted.join(QStringLiteral(", "));
    if (names.size() > kShown)
        text += QStringLiteral(" und %1 weitere").arg(names.size() - kShown);
    return text;
}

namespace {

/// Why a clip of xmeml or OpenTimelineIO cannot be placed.
QString notPlacedReason(const TimelineWarning &w)
{
    // The default branch words ClipWithoutBounds and any kind not listed here.
    switch (w.kind) {
    case Kind::ClipEndsBeforeStart:
        // The end is given first and the start second, matching the wording "end before start".
        return QStringLiteral("Ende %1 vor dem Anfang %2").arg(w.to).arg(w.from);
    case Kind::ClipMissingSequence:
        return QStringLiteral("verweist auf die Sequenz \"%1\", die die Datei nicht enthält").arg(w.label);
    case Kind::ClipWithoutDuration:
        return QStringLiteral("ohne Dauer");
    case Kind::ClipNegativeDuration:
        // The doubles use QString::arg's default number formatting.
        return QStringLiteral("negative Dauer %1 bei %2 je Sekunde").arg(w.amount).arg(w.rate);
    default:
        return QStringLiteral("ohne Anfang oder Ende");
    }
}

/// What an FCPXML warning says after the clip and its line.
QString fcpxmlClipText(const TimelineWarning &w)
{
    // The default branch is the FcpxmlRoleByExtension text, where music picks whether the name was
    // judged as music or not.
    switch (w.kind) {
    case Kind::FcpxmlClipReversed:
        return QStringLiteral("endet vor seinem Anfang; nicht gezählt");
    case Kind::FcpxmlTimeMapBackwards:
        return QStringLiteral("hat eine Tempoänderung (timeMap), deren Zeiten rückwärts laufen; "
                              "ihr Inhalt ist nicht gezählt");
    case Kind::FcpxmlMissingReference:
        return QStringLiteral("verweist auf \"%1\", das die Datei nicht enthält; nicht gezählt").arg(w.label);
    case Kind::FcpxmlClipBeforeStart:
        return QStringLiteral("liegt vor dem Anfang der Zeitleiste (%1); nicht gezählt").arg(w.label);
    case Kind::FcpxmlClipPartlyBeforeStart:
        return QStringLiteral("beginnt vor dem Anfang der Zeitleiste (%1); gezählt ab dem Anfang")
            .arg(w.label);
    default:
        return QStringLiteral("hat die Rolle \"%1\", die weder Musik noch Dialog oder Effekte ist; nach der "
                              "Dateiendung beurteilt: %2")
            .arg(w.label, w.music ? QStringLiteral("Musik") : QStringLiteral("keine Musik"));
    }
}

QString unreadableText(const TimelineWarning &w)
{
    QStringList places;
    QStringList events;
    for (qsizetype i = 0; i < w.lines.size(); ++i) {
        // Pairs each line with the event at the same index. value() yields an empty string when
        // names is shorter than lines.
        const QString &event = w.names.value(i);
        places.append(QStringLiteral("Zeile %1 (Ereignis %2)").arg(w.lines[i]).arg(event));
        // An event is counted again only when it differs from the previous one. Lines of events A,
        // A, B give three lines and two events.
        if (events.isEmpty() || events.last() != event)
            events.append(event);
    }
    const qsizetype lines = w.lines.size();
    // Line and event counts choose the singular or plural noun; the rate label is quoted as
    // written.
    return QStringLiteral("Bei %1 fps gibt es die Timecodes von %2 %3 aus %4 %5 nicht; sie fehlen in der "
                          "Musikfolge: %6")
        .arg(w.label)
        .arg(lines)
        .arg(lines == 1 ? QStringLiteral("Ereigniszeile") : QStringLiteral("Ereigniszeilen"))
        .arg(events.size())
        .arg(events.size() == 1 ? QStringLiteral("Ereignis") : QStringLiteral("Ereignissen"))
        .arg(places.join(QStringLiteral(", ")));
}

/// A session's tracks with their clips: `"Music 1 (Stereo)" (120 Clips), "MX" (1 Clip)`, every one named.
QString trackList(const TimelineWarning &w)
{
    QStringList tracks;
    for (qsizetype i = 0; i < w.names.size(); ++i) {
        // value() gives 0 clips for a track with no entry in counts.
        const int clips = w.counts.value(i);
        tracks.append(QStringLiteral("\"%1\" (%2 %3)")
                          .arg(w.names[i])
                          .arg(clips)
                          .arg(clips == 1 ? QStringLiteral("Clip") : QStringLiteral("Clips")));
    }
    return tracks.join(QStringLiteral(", "));
}

QString sessionTracksText(const TimelineWarning &w)
{
    switch (w.kind) {
    case Kind::SessionNoMusic:
        // A non-empty label means track patterns were given, so the text names them and asks for
        // other tracks. With no tracks named as music, the list reads "keine".
        if (!w.label.isEmpty())
            return QStringLiteral("Keine Musik gefunden: die gewählten Spuren (%1) haben keine hörbaren "
                                  "Clips. Musikspuren der Sitzung: %2. Bitte andere Musikspuren wählen "
                                  "(--music-tracks).")
                .arg(w.label, w.names.isEmpty() ? QStringLiteral("keine") : trackList(w));
        return QStringLiteral("Keine Musik gefunden: keine aktive, nicht stumm geschaltete Musikspur hat "
                              "hörbare Clips. Musikspuren der Sitzung: %1. Bitte die Musikspuren wählen "
                              "(--music-tracks).")
            .arg(w.names.isEmpty() ? QStringLiteral("keine") : trackList(w));
    case Kind::SessionTracksTaken:
        return QStringLiteral("Musik gelesen von den Spuren %1.").arg(trackList(w));
    case Kind::SessionTracksMixes:
        return QStringLiteral("Nicht gelesen als Bounce, Print, Stem oder Mischung: %1.").arg(trackList(w));
    case Kind::SessionTracksInternational:
        return QStringLiteral("Nicht gelesen als Spuren der internationalen Fassung: %1.").arg(trackList(w));
    case Kind::SessionTracksInactive:
        return QStringLiteral("Nicht gelesen, da inaktiv: %1.").arg(trackList(w));
    case Kind::SessionTracksMuted:
        return QStringLiteral("Nicht gelesen, da stumm geschaltet: %1.").arg(trackList(w));
    default:
        return QStringLiteral("Nicht gewählte Musikspuren: %1.").arg(trackList(w));
    }
}

} // namespace

TimelineWarning::Group TimelineWarning::group() const
{
    switch (kind) {
    case Kind::ClipEndsBeforeStart:
    case Kind::ClipWithoutBounds:
    case Kind::ClipMissingSequence:
    case Kind::ClipWithoutDuration:
    case Kind::ClipNegativeDuration:
    case Kind::FcpxmlClipReversed:
    case Kind::FcpxmlTimeMapBackwards:
    case Kind::FcpxmlMissingReference:
    case Kind::FcpxmlClipBeforeStart:
    case Kind::FcpxmlClipPartlyBeforeStart:
        return Group::ClipNotPlaced;
    case Kind::ClipBeforeStart:
        return Group::ClipBeforeStart;
    case Kind::FcpxmlRoleByExtension:
        return Group::RoleByExtension;
    case Kind::SeveralSequences:
    case Kind::SeveralProjects:
        return Group::SeveralEdits;
    case Kind::FcpxmlNoFrameRate:
    case Kind::OtioNoFrameRate:
    case Kind::OtioAudioRateOnly:
    case Kind::EdlDropFrameAtRate:
    case Kind::EdlUnreadableTimecodes:
    case Kind::RateAskedDiffers:
        // The rate kinds fall out of the switch to the final Group::Rate, as does any value
        // outside the enumeration.
        break;
    case Kind::SessionNoMusic:
    case Kind::SessionTracksTaken:
    case Kind::SessionTracksMixes:
    case Kind::SessionTracksInternational:
    case Kind::SessionTracksInactive:
    case Kind::SessionTracksMuted:
    case Kind::SessionTracksNotChosen:
        return Group::MusicTracks;
    }
    return Group::Rate;
}

QString TimelineWarningText(const TimelineWarning &w)
{
    switch (w.kind) {
    case Kind::ClipEndsBeforeStart:
    case Kind::ClipWithoutBounds:
    case Kind::ClipMissingSequence:
    case Kind::ClipWithoutDuration:
    case Kind::ClipNegativeDuration:
        // The five xmeml/OpenTimelineIO clip kinds share one frame and differ only in the reason
        // notPlacedReason supplies.
        return QStringLiteral("%1 kann nicht platziert werden: %2; er fehlt in der Musikfolge.")
            .arg(clipAndLine(w.clip, w.line), notPlacedReason(w));
    case Kind::ClipBeforeStart:
        return QStringLiteral("%1 beginnt vor dem Anfang der Zeitleiste; gezählt ab %2.")
            .arg(clipAndLine(w.clip, w.line), w.label);
    case Kind::FcpxmlClipReversed:
    case Kind::FcpxmlTimeMapBackwards:
    case Kind::FcpxmlMissingReference:
    case Kind::FcpxmlClipBeforeStart:
    case Kind::FcpxmlClipPartlyBeforeStart:
    case Kind::FcpxmlRoleByExtension:
        // Unlike clipAndLine, the clip is not trimmed here, and the line is written even when it
        // is 0.
        return QStringLiteral("Clip \"%1\" (Zeile %2) %3.").arg(w.clip).arg(w.line).arg(fcpxmlClipText(w));
    case Kind::SeveralSequences:
        // The first name is the one read and the rest are listed as not read. value(0) gives an
        // empty name for an empty list.
        return QStringLiteral("Die Datei enthält %1 Sequenzen: gelesen \"%2\", nicht gelesen %3.")
            .arg(w.names.size())
            .arg(w.names.value(0), QuotedNameList(w.names.mid(1)));
    // Every project is quoted with no limit of ten, and the label names the project that was read.
    case Kind::SeveralProjects: {
        QStringList quoted;
        for (const QString &name : w.names)
            quoted.append(u'"' + name + u'"');
        return QStringLiteral("Die Datei enthält %1 Projekte (%2); gelesen wurde \"%3\".")
            .arg(w.names.size())
            .arg(quoted.join(QStringLiteral(", ")), w.label);
    }
    case Kind::FcpxmlNoFrameRate:
        return QStringLiteral("Das Format der Sequenz nennt keine Bildrate; gerechnet mit 25.");
    case Kind::OtioNoFrameRate:
        return QStringLiteral("Die Zeitleiste nennt keine Bildrate; gerechnet mit 25.");
    case Kind::OtioAudioRateOnly:
        return QStringLiteral("Die Zeitleiste zählt ihre Zeiten mit %1 je Sekunde (Audio) und nennt "
                              "keine Bildrate; gerechnet mit 25.")
            .arg(w.amount);
    case Kind::EdlDropFrameAtRate:
        return QStringLiteral("Zeile %1: Die EDL hat Drop-Frame-Timecode, die Bildrate %2 "
                              "kennt keinen; ihre Timecodes werden als Non-Drop gelesen")
            .arg(w.line)
            .arg(w.label);
    case Kind::EdlUnreadableTimecodes:
        return unreadableText(w);
    case Kind::RateAskedDiffers:
        // QString::arg replaces every %1 with the timeline's rate, so that rate appears twice.
        return QStringLiteral("Die Zeitleiste hat %1 Bilder je Sekunde, nicht %2; gerechnet mit %1.")
            .arg(w.label, w.otherLabel);
    case Kind::SessionNoMusic:
    case Kind::SessionTracksTaken:
    case Kind::SessionTracksMixes:
    case Kind::SessionTracksInternational:
    case Kind::SessionTracksInactive:
    case Kind::SessionTracksMuted:
    case Kind::SessionTracksNotChosen:
        return sessionTracksText(w);
    }
    // Reached only for a kind value outside the enumeration.
    return QString();
}

QStringList TimelineWarningTexts(const QList<TimelineWarning> &warnings)
{
    QStringList texts;
    texts.reserve(warnings.size());
    for (const TimelineWarning &warning : warnings)
        texts.append(TimelineWarningText(warning));
    return texts;
}

QString TimelineWarningTextWithFile(const TimelineWarning &warning)
{
    // fileName() drops the directories, so "/cut/reel1.edl" is shown as "reel1.edl".
    return QFileInfo(warning.file).fileName() + QStringLiteral(": ") + TimelineWarningText(warning);
}

QStringList TimelineWarningTextsWithFile(const QList<TimelineWarning> &warnings)
{
    QStringList texts;
    texts.reserve(warnings.size());
    for (const TimelineWarning &warning : warnings)
        texts.append(TimelineWarningTextWithFile(warning));
    return texts;
}

} // namespace tarvello
