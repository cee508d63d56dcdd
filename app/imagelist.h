#pragma once

#include <QIcon>
#include <QSize>

/// The main window's 24 x 24 icon list; buttons and menu items of every window take icons by index
/// (0 about, 1 help, 2 contact/send, 3 open, 4 compute, 5 save text, 6 warranty, 7 spreadsheet,
/// 9 update check, 10 update, 11 quit, 12 OK, 13 save HTML).
class TImageList
{
public:
    static constexpr QSize kIconSize{24, 24};

    /// The icon at index; an empty icon for an index without one (8).
    QIcon icon(int index) const;
};
