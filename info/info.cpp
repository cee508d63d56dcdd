#include "info/info.h"

#include "app/imagelist.h"

TTForm2::TTForm2(const TImageList &, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Hilfe"));
    setFixedSize(795, 552);
}
