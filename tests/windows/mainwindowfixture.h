#pragma once

// What the main window tests share: the bundled example, a window with scripted dialogs, fixtures.

#include "common/scriptedprompts.h"
#include "edl/cuetable.h"
#include "widgets/statusbar.h"
#include "widgets/textlinesview.h"
#include "windows/aboutbox.h"
#include "windows/helpwindow.h"
#include "windows/mainwindow.h"
#include "windows/updatecontactdialog.h"
#include "windows/warrantywindow.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// Each test program includes this once.
namespace {

const QString kExample = QStringLiteral(TARVELLO_SOURCE_DIR "/examples/film01.edl");

/// Points the windows' works catalogue and the user's data folder into dir: no test touches real user data.
inline void UseTemporaryUserData(const QTemporaryDir &dir)
{
    qputenv("XDG_DATA_HOME", dir.filePath("xdg").toLocal8Bit());
    qputenv("TARVELLO_CATALOGUE", dir.filePath("works.sqlite").toLocal8Bit());
}

const QStringList kExampleListing{
    QStringLiteral("01:00:05:00      01:00:35:12         SUNRISE THEME.MP3"),
    QStringLiteral("01:00:35:12      01:00:40:12         CLIA.WAV"),
};

inline QString nineSpaces(const char *name)
{
    return QString(9, u' ') + QLatin1String(name);
}

inline QStringList rowTexts(const tarvello::CueRow &row)
{
    return row.fields;
}

/// A window with scripted dialogs, a recorded URL opener and a chosen locale.
struct Fixture
{
    explicit Fixture(const QLocale &locale = QLocale::c())
        : form(
              prompts,
              [this](const QUrl &url) {
                  openedUrls << url;
                  return true;
              },
              locale)
    {
    }

    void open(const QString &path)
    {
        prompts.openAnswers.enqueue(path);
        form.openEdl();
    }

    bool exportsEnabled() const
    {
        return form.textButton->isEnabled() && form.spreadsheetButton->isEnabled() &&
               form.htmlButton->isEnabled();
    }
    bool exportsDisabled() const
    {
        return !form.textButton->isEnabled() && !form.spreadsheetButton->isEnabled() &&
               !form.htmlButton->isEnabled();
    }

    ScriptedPrompts prompts;
    QList<QUrl> openedUrls;
    MainWindow form;
};

inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

} // namespace
