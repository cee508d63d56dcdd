#pragma once

/// Installs Qt's own German translations (qtbase_de.qm from the folder Qt's translations were installed
/// to) into the running application, so the stock dialogs and standard buttons speak German like the
/// rest of the program. Call after the application object exists and before any window is built;
/// later calls do nothing. Returns false (after a warning) when the translations cannot be loaded; the
/// stock texts stay English then.
bool InstallQtGermanTranslations();
