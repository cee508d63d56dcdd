#pragma once

#include <QString>
#include <QStringList>

namespace tarvello {

/// Applies the eight clip-name deletions to edlText in place, in this order, each one left-to-right pass
/// whose removals are not searched again: "*FROM CLIP NAME: ", "* FROM CLIP NAME: ",
/// "*  FROM CLIP NAME: " (case ignored), " \r\n*" (exact), "FROM CLIP NAME: ", "AUD", " 3     4 ",
/// " 1     2 " (case ignored). Case is ignored by comparing upper-cased characters, one to one.
/// Example: "XAAUDUDY" becomes "XAUDY"; cleaning that once more gives "XY".
void CleanEdlText(QString &edlText);

/// The clean-up of the held lines: joins them with CR LF, runs CleanEdlText and splits the result again.
QStringList CleanHeldLines(const QStringList &heldLines);

} // namespace tarvello
