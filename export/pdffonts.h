#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tarvello {

/// The fonts a PDF's text is drawn with.
struct PdfFonts
{
    QStringList families; ///< the bundled face first, then system families for the characters it lacks
    QString missing;      ///< the characters no font has, each once, in the order they came
};

/// The families for texts: primary, then for each character primary lacks the system family that
/// fontconfig finds for it (the first that covers it among fontconfig's sorted matches), each family
/// once. Needs a QGuiApplication.
PdfFonts PdfFontsFor(const QString &primary, const QStringList &texts);

} // namespace tarvello
