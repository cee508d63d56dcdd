/*
 * Installs Qt's German qtbase translations once per process, remembering the installed translator
 * in a function-local static so repeated calls return early.
 */
#include "widgets/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtGermanTranslations()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object nothing is remembered, so a later call can still succeed.
    if (!app)
        return false;
    // The interface is German whatever the desktop's language, so the locale is fixed, not the system's.
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        qWarning("cannot load Qt's German translations (qtbase_de.qm) from %s", qPrintable(folder));
        // The static stays null on failure, so a later call tries again.
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}
