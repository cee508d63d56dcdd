/*
 * Sets the whole application's look in one call: the Fusion style, a palette built from a few
 * shared colours, and the bundled sans font at 11 pixels. Every colour group is filled role by
 * role first, then the disabled group is overridden, and the result is installed application-wide.
 */
#include "widgets/theme.h"

#include "widgets/fonts.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

void ApplyAquaLightSlate(QApplication &app)
{
    // Fusion draws from the palette on every platform, so the colours below take effect the same
    // way everywhere.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QColor window(0xEC, 0xEF, 0xF3);
    const QColor base(0xFF, 0xFF, 0xFF);
    const QColor text(0x1E, 0x26, 0x30);
    const QColor slate(0x4A, 0x63, 0x7D);
    const QColor disabledText(0x8C, 0x95, 0xA0);

    QPalette pal;
    // The two-argument setColor sets a role for all colour groups, so these calls must come before
    // the Disabled overrides below or they would overwrite them.
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::AlternateBase, QColor(0xF3, 0xF5, 0xF8));
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Button, QColor(0xE2, 0xE7, 0xED));
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::BrightText, Qt::white);
    pal.setColor(QPalette::Light, Qt::white);
    pal.setColor(QPalette::Midlight, QColor(0xD8, 0xDE, 0xE5));
    pal.setColor(QPalette::Mid, QColor(0xA9, 0xB3, 0xBF));
    pal.setColor(QPalette::Dark, QColor(0x7D, 0x88, 0x96));
    pal.setColor(QPalette::Shadow, QColor(0x4B, 0x55, 0x61));
    pal.setColor(QPalette::Highlight, slate);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::Link, slate);
    pal.setColor(QPalette::LinkVisited, QColor(0x6B, 0x5B, 0x8A));
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE6));
    pal.setColor(QPalette::ToolTipText, text);
    pal.setColor(QPalette::PlaceholderText, disabledText);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, disabledText);
    // Disabled input fields take the window colour instead of white, so they blend into the
    // background.
    pal.setColor(QPalette::Disabled, QPalette::Base, window);
    app.setPalette(pal);

    // The dialog font of the original is Tahoma 8 pt (11 px); the bundled narrow sans takes its place on
    // every machine, so the fixed layout's captions stay within their controls.
    app.setFont(tarvello::SansFont(11));
}
