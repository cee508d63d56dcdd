#pragma once

// What the catalogue's two source files share (workscatalogue.cpp reads and migrates, workscatalogueedits.cpp
// changes): the transaction, the time format, and which field owns a rights holder of each role. Not for
// use outside the catalogue.

#include "cuesheet/workfields.h"
#include "cuesheet/workscatalogue.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tarvello {

/// The party field that owns a row of that role: an arranger and a composer-author count as composers.
inline WorkField partyFieldOf(PartyRole role)
{
    switch (role) {
    case PartyRole::Author:
        return WorkField::Lyricist;
    case PartyRole::Publisher:
    case PartyRole::SubPublisher:
        return WorkField::Publisher;
    default:
        return WorkField::Composer;
    }
}

/// The role a tag or a typed text of that field gives its names: Composer gives C, Lyricist A,
/// Publisher E.
inline PartyRole mainRoleOf(WorkField field)
{
    switch (field) {
    case WorkField::Lyricist:
        return PartyRole::Author;
    case WorkField::Publisher:
        return PartyRole::Publisher;
    default:
        return PartyRole::Composer;
    }
}

/// The fields that stand for rights holders, in the order they are stored.
inline const QList<WorkField> kPartyFields{WorkField::Composer, WorkField::Lyricist, WorkField::Publisher};

/// Text for a NOT NULL column: Qt binds a null QString as NULL, so an unset value is bound as "".
inline QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

/// A time as stored: UTC in ISO 8601 with milliseconds.
inline QString nowText(const QDateTime &now)
{
    return now.toUTC().toString(Qt::ISODateWithMs);
}

/// Begins a transaction; rolls it back when destroyed before commit().
class WorksCatalogue::Transaction
{
public:
    explicit Transaction(const WorksCatalogue &catalogue) : fCatalogue(catalogue)
    {
        QSqlQuery begin(QSqlDatabase::database(catalogue.fConnection, false));
        // IMMEDIATE takes the write lock at once, so a locked file fails here and not halfway through.
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            catalogue.fail(QStringLiteral("kann nicht geändert werden"), begin.lastError().text());
    }
    ~Transaction()
    {
        if (!fDone)
            QSqlQuery(QSqlDatabase::database(fCatalogue.fConnection, false)).exec(QStringLiteral("ROLLBACK"));
    }
    void commit()
    {
        QSqlQuery end(QSqlDatabase::database(fCatalogue.fConnection, false));
        if (!end.exec(QStringLiteral("COMMIT")))
            fCatalogue.fail(QStringLiteral("kann nicht gespeichert werden"), end.lastError().text());
        fDone = true;
    }

private:
    const WorksCatalogue &fCatalogue;
    bool fDone = false;
};

} // namespace tarvello
