#include "widgets/fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <optional>

namespace tarvello {

namespace {

/// Asks for exactly one family: with no second choice the font database cannot wander off to a face
/// that happens to be installed (a Tahoma stand-in, the URW fonts), and the metrics stay the bundled
/// ones. The style hint only matters if registration failed.
QFont BundledFont(const QString &family, QFont::StyleHint hint, int pixelSize)
{
    LoadBundledFonts();
    QFont font;
    font.setFamilies({family});
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

bool LoadBundledFonts()
{
    // The font database belongs to the GUI application; registering before it exists would fail
    // without registering later, so such a call is not remembered.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    static std::optional<bool> loaded;
    if (loaded)
        return *loaded;
    const QDir folder(QStringLiteral(":/fonts"));
    const QStringList files = folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    bool ok = !files.isEmpty();
    if (!ok)
        qWarning("no bundled fonts in the resources");
    for (const QString &file : files) {
        if (QFontDatabase::addApplicationFont(folder.filePath(file)) < 0) {
            qWarning("cannot register the bundled font %s", qPrintable(file));
            ok = false;
        }
    }
    loaded = ok;
    return ok;
}

QFont SansFont(int pixelSize, bool bold)
{
    QFont font = BundledFont(kSansFamily, QFont::SansSerif, pixelSize);
    font.setBold(bold);
    return font;
}

QFont SerifFont(int pixelSize)
{
    return BundledFont(kSerifFamily, QFont::Serif, pixelSize);
}

} // namespace tarvello
