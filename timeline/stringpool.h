#pragma once

// One shared copy of each distinct string a timeline reader keeps.

#include <QSet>
#include <QString>

namespace tarvello {

/// One copy of each distinct string a reader keeps (roles, track names, file names repeat thousands of
/// times in a long timeline).
class StringPool
{
public:
    QString operator()(const QString &text)
    {
        const auto found = fStrings.constFind(text);
        if (found != fStrings.constEnd())
            return *found;
        fStrings.insert(text);
        return text;
    }

private:
    QSet<QString> fStrings;
};

} // namespace tarvello
