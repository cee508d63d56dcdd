#pragma once

#include <QString>
#include <QStringList>

/// Longest line a text box or label shows in full. Laying out one unbroken line grows far worse than
/// linearly with its length (a 50 MB clip name froze the window for half a minute), so longer lines are
/// shown cut off with an ellipsis; the data behind them keeps them whole.
inline constexpr qsizetype kMaxShownLineLength = 4096;

/// `line` as shown: cut to kMaxShownLineLength characters plus an ellipsis when longer.
QString ShownLine(QStringView line);

/// The lines joined with LF, each as ShownLine shows it.
QString ShownLines(const QStringList &lines);
