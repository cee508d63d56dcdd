// The chooser of a session's music tracks: its tracks as check boxes, the ticked ones made patterns that
// take exactly those tracks.

#include "windows/cuesheettracks.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Gathers the words in a fixed order (inactive, muted, hidden), so an inactive, hidden track gives
// "inaktiv, ausgeblendet". A track with none of the three gives an empty string, which the dialog
// takes as a sign to leave the state out of the box's label.
QString TrackStateText(const tarvello::ProToolsTrack &track)
{
    QStringList words;
    if (track.inactive)
        words.append(QStringLiteral("inaktiv"));
    if (track.muted)
        words.append(QStringLiteral("stumm"));
    if (track.hidden)
        words.append(QStringLiteral("ausgeblendet"));
    return words.join(QStringLiteral(", "));
}

namespace {

/// "12 Clips, davon 2 stumm" beside a track.
QString clipCountText(const tarvello::ProToolsTrack &track)
{
    // Only exactly one clip takes the singular; zero clips read "0 Clips".
    QString text = track.clips == 1 ? QStringLiteral("1 Clip") : QStringLiteral("%1 Clips").arg(track.clips);
    // The muted part is added only for a positive count, so "12 Clips, davon 2 stumm" but plain
    // "12 Clips" when none is muted.
    if (track.mutedClips > 0)
        text += QStringLiteral(", davon %1 stumm").arg(track.mutedClips);
    return text;
}

/// Why a track is left out, for its tool tip.
QString verdictText(tarvello::ProToolsTrack::Verdict verdict)
{
    using V = tarvello::ProToolsTrack::Verdict;
    switch (verdict) {
    case V::Taken:
        return QStringLiteral("Musikspur");
    case V::Mix:
        return QStringLiteral("Mischung (Bounce, Print, Stem oder Endmischung), nicht gewählt");
    case V::International:
        return QStringLiteral("Spur der internationalen Fassung, nicht gewählt");
    case V::Inactive:
        return QStringLiteral("inaktiv, nicht gewählt");
    case V::Muted:
        return QStringLiteral("stumm, nicht gewählt");
    case V::NotChosen:
        return QStringLiteral("als Musik benannt, nicht gewählt");
    case V::NotMusic:
        return QStringLiteral("nicht als Musik benannt");
    }
    // Reached only for a value outside the cases above; the tool tip is then empty.
    return {};
}

} // namespace

MusicTrackDialog::MusicTrackDialog(const QList<SessionTracks> &sessions, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Musikspuren"));
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    for (const SessionTracks &session : sessions) {
        // A file-name caption is shown only when there are several sessions; a single session's
        // tracks are listed without a heading.
        if (sessions.size() > 1) {
            auto *caption = new QLabel(QFileInfo(session.file).fileName(), list);
            QFont bold = caption->font();
            bold.setBold(true);
            caption->setFont(bold);
            listLayout->addWidget(caption);
        }
        for (const tarvello::ProToolsTrack &track : session.tracks) {
            // The label joins name, state (when not empty) and clip count with an en dash, e.g.
            // "Musik A – stumm – 12 Clips".
            QStringList parts{track.name};
            if (const QString state = TrackStateText(track); !state.isEmpty())
                parts.append(state);
            parts.append(clipCountText(track));
            auto *box = new QCheckBox(parts.join(QStringLiteral(" \u2013 ")), list);
            // The bare name is kept on the box because its label also carries state and count;
            // tickedPatterns reads it back from here.
            box->setProperty("trackName", track.name);
            // Only tracks whose verdict is Taken start ticked; every other verdict starts unticked
            // with its reason as the tool tip.
            box->setChecked(track.verdict == tarvello::ProToolsTrack::Verdict::Taken);
            box->setToolTip(verdictText(track.verdict));
            connect(box, &QCheckBox::toggled, this, &MusicTrackDialog::showCount);
            listLayout->addWidget(box);
            trackBoxes.append(box);
        }
    }
    // The stretch keeps the boxes at the top when they do not fill the scroll area.
    listLayout->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);

    auto *intro = new QLabel(QStringLiteral("Die angehakten Spuren enthalten die Musik der Mischung, "
                                            "gleich ob sie aktiv oder stumm sind; stumme Clips zählen nie."),
                             this);
    intro->setWordWrap(true);
    countLabel = new QLabel(this);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(scroll, 1);
    layout->addWidget(countLabel);
    layout->addWidget(buttons);
    resize(560, 520);
    // Called last because it needs countLabel and buttons; it makes the count and the OK button
    // match the initial ticks.
    showCount();
}

QStringList MusicTrackDialog::tickedPatterns() const
{
    QStringList patterns;
    for (const QCheckBox *box : trackBoxes) {
        // Unticked boxes are skipped by the condition below. A name that appears in several
        // sessions gives the same pattern, so the contains check keeps one: "Musik" ticked in two
        // sessions yields one pattern, in the order of first appearance.
        const QString pattern = tarvello::ExactTrackPattern(box->property("trackName").toString());
        if (box->isChecked() && !patterns.contains(pattern))
            patterns.append(pattern);
    }
    return patterns;
}

void MusicTrackDialog::showCount()
{
    // Counts boxes, not distinct names, so a name ticked in two sessions counts twice here,
    // against a total of trackBoxes.size().
    qsizetype ticked = 0;
    for (const QCheckBox *box : std::as_const(trackBoxes))
        ticked += box->isChecked() ? 1 : 0;
    countLabel->setText(ticked == 0
                            ? QStringLiteral("Keine Spur angehakt: mindestens eine Musikspur wählen.")
                            : QStringLiteral("%1 von %2 Spuren angehakt").arg(ticked).arg(trackBoxes.size()));
    // OK stays disabled while nothing is ticked, so an accepted dialog always has at least one
    // pattern.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(ticked > 0);
}
