#pragma once

#include <QString>
#include <QStringList>

class Prompts;
class QWidget;

// The save dialog of the report and cue-sheet windows: where a file is suggested and which names are
// refused.

/// The EDL's folder and base name with nameSuffix: ("/a/film01.edl", "-summen.txt") gives
/// "/a/film01-summen.txt"; no EDL gives nameSuffix without its leading dash ("summen.txt").
QString SuggestedSavePath(const QString &edlPath, const QString &nameSuffix);

/// Asks for a file name through prompts, seeded with suggested. A name without a suffix gets the suggested
/// one ("liste" becomes "liste.txt"). Returns "" when the user cancels. Throws Error when the name is one
/// of the inputs (an EDL the report was made from, the works catalogue), which would be replaced.
QString ChooseSaveTarget(Prompts &prompts, QWidget *parent, const QString &suggested, const QString &filter,
                         const QStringList &inputs);
