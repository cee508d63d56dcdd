#pragma once

#include <QWidget>

class CueSheetPartiesEditor;
class CueSheetState;
class QLabel;
class QListWidget;
class QPushButton;

/// The side panel of the cue-sheet window for the cue the user selected: the rights holders and ISWC of
/// its work (stored in the catalogue as typed), its filing warnings ("Hinweise") with what reading the
/// reels told, and what the user says about the cue's clip: no music ("Kein Musikwerk"), the same work as
/// another work of the sheet ("Gleiches Werk wie …") or its own work again ("Werk trennen").
class WorkPanel : public QWidget
{
    Q_OBJECT

public:
    explicit WorkPanel(CueSheetState &state, QWidget *parent = nullptr);

    /// Shows the cue in row of the cue model; -1 for none.
    void showCue(int row);
    /// The clip of the cue shown; "" when none.
    QString selectedClip() const;
    /// The cue's menu at globalPosition: the three choices of the buttons.
    void showCueMenu(const QPoint &globalPosition);
    /// "Gleiches Werk wie …": asks which other work of the sheet the cue's clip belongs to and joins it.
    void chooseSameWork();

    CueSheetPartiesEditor *partiesEditor = nullptr;
    QLabel *hintsLabel = nullptr;
    QListWidget *hintsList = nullptr;
    QPushButton *notMusicButton = nullptr;
    QPushButton *sameWorkButton = nullptr;
    QPushButton *separateButton = nullptr;

private:
    bool hasCue() const;
    void showHints();

    CueSheetState &fState;
    int fRow = -1;
};
