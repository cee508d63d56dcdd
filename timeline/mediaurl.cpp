#include "timeline/mediaurl.h"

#include <QDir>
#include <QUrl>

namespace tarvello {

QString MediaPathFromUrl(const QString &url, const QString &baseDir)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QString rest = trimmed.mid(5);
        if (rest.startsWith(QLatin1String("//"))) {
            // file://HOST/path: only the local host names a file here.
            rest = rest.mid(2);
            const qsizetype slash = rest.indexOf(u'/');
            const QString host = slash < 0 ? rest : rest.first(slash);
            if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
                return trimmed;
            rest = slash < 0 ? QString() : rest.mid(slash);
        }
        QString path = QUrl::fromPercentEncoding(rest.toUtf8());
        // "/D:/media/x.wav": a Windows drive letter after the URL's slash.
        if (path.size() >= 3 && path[0] == u'/' && path[1].isLetter() && path[2] == u':')
            path.remove(0, 1);
        return path;
    }
    const qsizetype colon = trimmed.indexOf(u':');
    const bool hasScheme = colon > 1 && trimmed.first(colon).contains(QChar(u'/')) == false;
    if (hasScheme)
        return trimmed; // http:, a drive letter is one character and stays a path
    const QString path = QUrl::fromPercentEncoding(trimmed.toUtf8());
    if (QDir::isAbsolutePath(path) || (path.size() >= 2 && path[1] == u':'))
        return path;
    return QDir::cleanPath(baseDir + u'/' + path);
}

} // namespace tarvello
