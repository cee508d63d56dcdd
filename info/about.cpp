#include "info/about.h"

#include "app/imagelist.h"

TAboutBox::TAboutBox(const TImageList &, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("\u00DCber Tarvello"));
    setFixedSize(442, 295);
}
