/*
 * Gives the warranty dialog its title and a fixed 693-by-465 size.
 */
#include "info/unit4.h"

#include "app/imagelist.h"

TForm4::TForm4(const TImageList &, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Garantiebestimmungen"));
    setFixedSize(693, 465);
}
