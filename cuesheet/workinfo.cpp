#include "cuesheet/workinfo.h"

#include <QRegularExpression>

#include <utility>

namespace tarvello {

SharedWorkInfo::Reader::Reader(const SharedWorkInfo &work) : fInfo(work.data())
{
    if (!fInfo) {
        fNameOnly.emplace();
        fNameOnly->workName = work.fWorkName;
        fInfo = &*fNameOnly;
    }
}

SharedWorkInfo::SharedWorkInfo(const WorkInfo &info) : d(new Data)
{
    d->info = info;
}

SharedWorkInfo::SharedWorkInfo(WorkInfo &&info) : d(new Data)
{
    d->info = std::move(info);
}

const QString &SharedWorkInfo::workName() const
{
    return d ? d->info.workName : fWorkName;
}

const WorkInfo *SharedWorkInfo::data() const
{
    return d ? &d->info : nullptr;
}

WorkInfo &SharedWorkInfo::operator*()
{
    if (!d) {
        d = new Data;
        d->info.workName = std::exchange(fWorkName, QString());
    }
    return d->info; // the non-const -> of QSharedDataPointer copies shared data first
}

bool SharedWorkInfo::operator==(const SharedWorkInfo &other) const
{
    if (!d && !other.d)
        return fWorkName == other.fWorkName;
    return *read() == *other.read();
}

QString WorkTitleOf(const WorkInfo &work)
{
    return work.title.trimmed().isEmpty() ? ClipNameWithoutExtension(work.workName.trimmed())
                                          : work.title.trimmed();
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

QList<RightsHolder> SheetParties(const WorkInfo &work)
{
    if (!work.parties.isEmpty())
        return work.parties;
    if (work.composer.isEmpty() && work.lyricist.isEmpty() && work.publisher.isEmpty())
        return {}; // most works of a sheet without a catalogue: no names to split
    return PartiesFromNames(PartyRole::Composer, work.composer) +
           PartiesFromNames(PartyRole::Author, work.lyricist) +
           PartiesFromNames(PartyRole::Publisher, work.publisher);
}

} // namespace tarvello
