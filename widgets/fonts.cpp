#include "widgets/fonts.h"

#include <QStringList>

namespace tarvello::info {

QFont SansFont(int pixelSize, bool bold)
{
    QFont font;
    // DejaVu Sans Condensed comes close to Tahoma's widths, so captions fit where they were placed.
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont SerifFont(int pixelSize)
{
    QFont font;
    // Times New Roman and its metric twins first, so the lines break where the text was laid out for.
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                      QStringLiteral("Tinos"), QStringLiteral("Nimbus Roman"),
                      QStringLiteral("DejaVu Serif Condensed"), QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace tarvello::info
