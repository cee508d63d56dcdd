#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

/// The main window's 24 x 24 icon list; buttons and menu items of every window take icons by index
/// (0 about, 1 help, 2 contact/send, 3 open, 4 compute, 5 save text, 6 warranty, 7 spreadsheet,
/// 9 update check, 10 update, 11 quit, 12 OK, 13 save HTML). Each icon comes from the desktop's icon
/// theme where a fitting standard icon exists, else from the drawing bundled with the program.
class IconList
{
public:
    static constexpr QSize kIconSize{24, 24};
    static constexpr int kCount = 14;

    /// The icon at index; an empty icon for an index without one (8, or outside 0..13).
    QIcon icon(int index) const;

    /// The bundled drawing of an index (":/icons/open.svg" for 3); empty for an index without one.
    static QString resourcePath(int index);

    /// The program's window icon.
    static QIcon windowIcon();
};
