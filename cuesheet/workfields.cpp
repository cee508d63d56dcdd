#include "cuesheet/workfields.h"

#include "base/errors.h"
#include "timeline/musictimeline.h"

#include <QLocale>
#include <QRegularExpression>

namespace tarvello {

namespace {

struct FieldText
{
    WorkField field;
    const char16_t *key;
    const char16_t *caption;
};

const FieldText kFields[] = {
    {WorkField::Title, u"title", u"Werktitel"},
    {WorkField::Composer, u"composer", u"Komponist"},
    {WorkField::Lyricist, u"lyricist", u"Texter"},
    {WorkField::Publisher, u"publisher", u"Verlag"},
    {WorkField::Label, u"label", u"Label/Library"},
    {WorkField::CatalogueNo, u"catalogue_no", u"Katalognr."},
    {WorkField::Isrc, u"isrc", u"ISRC"},
    {WorkField::Iswc, u"iswc", u"ISWC"},
    {WorkField::DefaultUsage, u"usage", u"Nutzung"},
    {WorkField::Notes, u"notes", u"Notizen"},
};

const FieldText &textOf(WorkField field)
{
    for (const FieldText &t : kFields) {
        if (t.field == field)
            return t;
    }
    return kFields[0];
}

struct RoleText
{
    PartyRole role;
    const char16_t *code;
    const char16_t *label;
    const char16_t *english;
    const char16_t *otherEnglish;
};

const RoleText kRoles[] = {
    {PartyRole::Composer, u"C", u"Komponist", u"Composer", u"Music"},
    {PartyRole::Author, u"A", u"Textdichter", u"Author", u"Lyricist"},
    {PartyRole::ComposerAuthor, u"CA", u"Komponist und Textdichter", u"Composer/Author",
     u"Composer/Lyricist"},
    {PartyRole::Arranger, u"AR", u"Bearbeiter", u"Arranger", u"Arrangement"},
    {PartyRole::Publisher, u"E", u"Verlag", u"Publisher", u"Original Publisher"},
    {PartyRole::SubPublisher, u"SE", u"Subverlag", u"Sub-Publisher", u"Subpublisher"},
};

const RoleText &textOf(PartyRole role)
{
    for (const RoleText &t : kRoles) {
        if (t.role == role)
            return t;
    }
    return kRoles[0];
}

} // namespace

std::optional<WorkField> WorkFieldFromKey(const QString &key)
{
    for (const FieldText &t : kFields) {
        if (key == QString::fromUtf16(t.key))
            return t.field;
    }
    return std::nullopt;
}

void SetWorkFieldValue(WorkInfo &info, WorkField field, const QString &value)
{
    switch (field) {
    case WorkField::Title:
        info.workTitle = value;
        break;
    case WorkField::Composer:
        info.composer = value;
        break;
    case WorkField::Lyricist:
        info.lyricist = value;
        break;
    case WorkField::Publisher:
        info.publisher = value;
        break;
    case WorkField::Label:
        info.label = value;
        break;
    case WorkField::CatalogueNo:
        info.catalogueNo = value;
        break;
    case WorkField::Isrc:
        info.isrc = value;
        break;
    case WorkField::Iswc:
        info.iswc = value;
        break;
    case WorkField::DefaultUsage:
        info.defaultUsage = MusicUsageFromText(value).value_or(MusicUsage::Unspecified);
        break;
    case WorkField::Notes:
        info.notes = value;
        break;
    }
}

QString StoredWorkFieldValue(WorkField field, const QString &value)
{
    const QString trimmed = value.trimmed();
    if (field != WorkField::DefaultUsage)
        return trimmed;
    const std::optional<MusicUsage> usage = MusicUsageFromText(trimmed);
    if (!usage)
        throw Error(QStringLiteral("Unbekannte Nutzung \"%1\"").arg(value));
    return MusicUsageKey(*usage);
}

QList<WorkField> AllWorkFields()
{
    QList<WorkField> all;
    for (const FieldText &t : kFields)
        all.append(t.field);
    return all;
}

QString WorkFieldKey(WorkField field)
{
    return QString::fromUtf16(textOf(field).key);
}

bool IsPartyField(WorkField field)
{
    return field == WorkField::Composer || field == WorkField::Lyricist || field == WorkField::Publisher;
}

QList<PartyRole> RolesOfPartyField(WorkField field)
{
    switch (field) {
    case WorkField::Composer:
        return {PartyRole::Composer, PartyRole::ComposerAuthor, PartyRole::Arranger};
    case WorkField::Lyricist:
        return {PartyRole::Author, PartyRole::ComposerAuthor};
    case WorkField::Publisher:
        return {PartyRole::Publisher, PartyRole::SubPublisher};
    default:
        return {};
    }
}

QString WorkCatalogueKey(const QString &title)
{
    // The music timeline's key: a work is one work on the sheet exactly when the catalogue takes it as one.
    return WorkKey(title);
}

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

} // namespace

QString ClipNameWithoutExtension(const QString &clip)
{
    QString name = clip.trimmed();
    // A name ending in ASCII (nearly all): the extension is the run of letters and digits at its end,
    // when that is one to four long and follows a dot that is not the name's first character.
    if (!name.isEmpty() && name.back().unicode() < 0x80) {
        qsizetype run = 0;
        while (run < 5 && run < name.size() && isAsciiLetterOrDigit(name[name.size() - 1 - run]))
            ++run;
        const qsizetype dot = name.size() - 1 - run;
        if (run >= 1 && run <= 4 && dot > 0 && name[dot] == u'.')
            name.truncate(dot);
        return name;
    }
    // Blanks that trimmed() leaves may stand between the extension and the end.
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,4}\\s*$"));
    const QRegularExpressionMatch match = extension.match(name);
    if (match.hasMatch() && match.capturedStart() > 0)
        name.truncate(match.capturedStart());
    return name;
}

QString WorkFieldCaption(WorkField field)
{
    return QString::fromUtf16(textOf(field).caption);
}

QString WorkFieldValue(const WorkInfo &info, WorkField field)
{
    switch (field) {
    case WorkField::Title:
        return info.workTitle;
    case WorkField::Composer:
        return info.composer;
    case WorkField::Lyricist:
        return info.lyricist;
    case WorkField::Publisher:
        return info.publisher;
    case WorkField::Label:
        return info.label;
    case WorkField::CatalogueNo:
        return info.catalogueNo;
    case WorkField::Isrc:
        return info.isrc;
    case WorkField::Iswc:
        return info.iswc;
    case WorkField::DefaultUsage:
        return MusicUsageKey(info.defaultUsage);
    case WorkField::Notes:
        return info.notes;
    }
    return {};
}

QString PartyRoleCode(PartyRole role)
{
    return QString::fromUtf16(textOf(role).code);
}

QString PartyRoleLabel(PartyRole role)
{
    return QString::fromUtf16(textOf(role).label);
}

QList<PartyRole> AllPartyRoles()
{
    QList<PartyRole> all;
    for (const RoleText &t : kRoles)
        all.append(t.role);
    return all;
}

std::optional<PartyRole> PartyRoleFromText(const QString &text)
{
    const QString wanted = text.trimmed();
    for (const RoleText &t : kRoles) {
        for (const char16_t *name : {t.code, t.label, t.english, t.otherEnglish}) {
            if (wanted.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
                return t.role;
        }
    }
    return std::nullopt;
}

QStringList CommonSocieties()
{
    return {
        QStringLiteral("GEMA"),   QStringLiteral("AKM"),   QStringLiteral("SUISA"), QStringLiteral("ASCAP"),
        QStringLiteral("BMI"),    QStringLiteral("SESAC"), QStringLiteral("GMR"),   QStringLiteral("PRS"),
        QStringLiteral("SACEM"),  QStringLiteral("SIAE"),  QStringLiteral("SGAE"),  QStringLiteral("SABAM"),
        QStringLiteral("BUMA"),   QStringLiteral("STIM"),  QStringLiteral("TONO"),  QStringLiteral("KODA"),
        QStringLiteral("TEOSTO"), QStringLiteral("SOCAN"), QStringLiteral("APRA"),  QStringLiteral("JASRAC")};
}

std::optional<double> ShareFromText(const QString &text, bool *ok)
{
    QString number = text.trimmed();
    if (number.endsWith(u'%'))
        number.chop(1);
    number = number.trimmed().replace(u',', u'.');
    *ok = true;
    if (number.isEmpty())
        return std::nullopt;
    bool parsed = false;
    const double share = QLocale::c().toDouble(number, &parsed);
    if (!parsed || share < 0 || share > 100) {
        *ok = false;
        return std::nullopt;
    }
    return share;
}

QString ShareText(const std::optional<double> &share)
{
    return share ? QLocale::c().toString(*share, 'g', 12) : QString();
}

QList<RightsHolder> PartiesFromNames(PartyRole role, const QString &names)
{
    QList<RightsHolder> parties;
    // " / " joins several values of one tag; ";" separates names in typed text. A bare "/" stays
    // inside a name ("AC/DC").
    static const QRegularExpression separator(QStringLiteral("\\s+/\\s+|;"));
    for (const QString &name : names.split(separator)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            parties.append(RightsHolder{role, trimmed, {}, {}, std::nullopt});
    }
    return parties;
}

QString PartyNames(const QList<RightsHolder> &parties, const QList<PartyRole> &roles)
{
    QStringList names;
    for (const RightsHolder &party : parties) {
        if (roles.contains(party.role) && !names.contains(party.name))
            names.append(party.name);
    }
    return names.join(QStringLiteral(" / "));
}

} // namespace tarvello
