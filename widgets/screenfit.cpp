/*
 * Shrinks a window to fit the available area of its owner's screen, treating the owner's frame
 * thickness as the window's, then centres it there.
 */
#include "widgets/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void FitWithinScreen(QWidget *window, const QWidget *owner)
{
    const QScreen *screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect inner = owner->geometry();
    const QRect outer = owner->frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QSize room = area.size().shrunkBy(frame);
    // The size is capped by the room inside the frame but never drops below the minimum, so the
    // minimum wins when both cannot hold.
    window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    QRect placed(QPoint(), window->size().grownBy(frame));
    placed.moveCenter(area.center());
    // A window larger than the area even at its minimum keeps its top left corner on the screen.
    placed.moveLeft(std::max(area.left(), placed.left()));
    placed.moveTop(std::max(area.top(), placed.top()));
    window->move(placed.topLeft());
}
