/*
 * Picks where a report or cue sheet is saved. SuggestedSavePath builds the default name from the
 * EDL's path. ChooseSaveTarget asks for a name, adds a missing suffix and refuses any name that
 * matches an input file.
 */
#include "windows/savetarget.h"

#include "base/errors.h"
#include "export/savefile.h"
#include "widgets/prompts.h"

#include <QDir>
#include <QFileInfo>

QString SuggestedSavePath(const QString &edlPath, const QString &nameSuffix)
{
    if (edlPath.isEmpty())
        return nameSuffix.startsWith(u'-') ? nameSuffix.mid(1) : nameSuffix;
    const QFileInfo edl(edlPath);
    // completeBaseName drops only the last suffix, so "film.01.edl" keeps "film.01".
    return edl.dir().filePath(edl.completeBaseName() + nameSuffix);
}

QString ChooseSaveTarget(Prompts &prompts, QWidget *parent, const QString &suggested, const QString &filter,
                         const QStringList &inputs)
{
    QString path = prompts.saveFileName(parent, suggested, filter);
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + QFileInfo(suggested).suffix();
    for (const QString &input : inputs) {
        // Empty inputs are skipped, so an EDL path that was never set cannot match the chosen
        // name.
        if (!input.isEmpty() && tarvello::SameFile(path, input))
            throw tarvello::Error(
                QStringLiteral("\"%1\" wird gelesen und kann nicht \u00FCberschrieben werden. "
                               "Bitte einen anderen Namen w\u00E4hlen")
                    .arg(QDir::toNativeSeparators(path)));
    }
    return path;
}
