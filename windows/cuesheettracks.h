#pragma once

#include "timeline/protoolsreader.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QDialogButtonBox;
class QLabel;

/// A session's tracks as the chooser lists them: the file they were read from and each track with its
/// verdict under the choice in force.
struct SessionTracks
{
    QString file;
    QList<tarvello::ProToolsTrack> tracks;
};

/// A track's state in German words ("inaktiv, stumm, ausgeblendet"); "" for an active, unmuted, shown one.
QString TrackStateText(const tarvello::ProToolsTrack &track);

/// "Musikspuren": the tracks of the sessions among the reels as check boxes, each with its name, its
/// state in German words and its clip count, the tracks taken now ticked. The ticked tracks become exact
/// patterns, one per name; a name in several sessions is one pattern. "OK" needs a ticked track.
class MusicTrackDialog : public QDialog
{
    Q_OBJECT

public:
    MusicTrackDialog(const QList<SessionTracks> &sessions, QWidget *parent = nullptr);

    /// The ticked tracks as patterns matching exactly their names.
    QStringList tickedPatterns() const;

    QList<QCheckBox *> trackBoxes; ///< in the order of the sessions and their tracks
    QLabel *countLabel = nullptr;
    QDialogButtonBox *buttons = nullptr;

private:
    void showCount();
};
