#pragma once

#include <QFont>
#include <QString>

namespace tarvello {

/// The sans-serif face every window draws with: compiled into the program, so the fixed pixel layout
/// is the same whatever fonts a machine has.
inline const QString kSansFamily = QStringLiteral("DejaVu Sans Condensed");
/// The serif face of the warranty terms, with the widths of Times New Roman the text was laid out for.
inline const QString kSerifFamily = QStringLiteral("Tinos");

/// Registers the fonts compiled into the program with the application's font database: the two faces
/// above and DejaVu Sans and Sans Mono, which the help window's and about box's pictures name. Needs a
/// QGuiApplication; the first call registers, later calls only report. Returns false (after a warning)
/// when a face could not be registered.
bool LoadBundledFonts();

/// The windows' sans-serif font at a character height in pixels, always the bundled face.
QFont SansFont(int pixelSize, bool bold = false);

/// The bundled Times-like serif font at a character height in pixels.
QFont SerifFont(int pixelSize);

} // namespace tarvello
