#pragma once

class QWidget;

/// Sizes and places a window about to be shown for the first time within the available area (the
/// desktop without its panels) of the screen `owner` is on, frame included, centred there: a window
/// larger than a small desktop would otherwise open with its buttons beyond the screen's edge. The frame
/// is taken to be as wide as the owner's, since a window not yet shown has none.
void FitWithinScreen(QWidget *window, const QWidget *owner);
