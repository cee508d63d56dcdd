/*
 * Turns a finished cue sheet into one JSON object. Each row and each work total is read through
 * its shared work info. Their filing warnings are worked out here with CueFilingWarnings and
 * WorkFilingWarnings rather than read from the sheet, so they follow the work data as it reads at
 * export. Rights holders of both cues and works go through partiesJson, and the not-music list and
 * the timeline warnings come from their own helpers.
 */
#include "cuesheet/cuesheetjson.h"

#include "cuesheet/filingchecks.h"
#include "cuesheet/productionheader.h"

#include <QJsonArray>

namespace tarvello {

namespace {

// Writes each rights holder as an object, in list order, with the role as its code. A share that
// is not set becomes JSON null rather than 0, so a missing share stays apart from a share of zero.
QJsonArray partiesJson(const QList<RightsHolder> &parties)
{
    QJsonArray array;
    for (const RightsHolder &party : parties) {
        array.append(QJsonObject{
            {QStringLiteral("role"), PartyRoleCode(party.role)},
            {QStringLiteral("name"), party.name},
            {QStringLiteral("society"), party.society},
            {QStringLiteral("ipi"), party.ipi},
            {QStringLiteral("share"), party.share ? QJsonValue(*party.share) : QJsonValue(QJsonValue::Null)},
        });
    }
    return array;
}

} // namespace

QJsonObject CueSheetToJson(const CueSheet &sheet)
{
    QJsonArray cues;
    for (const CueSheetRow &row : sheet.rows) {
        const SharedWorkInfo::Reader work = row.work.read();
        // "title" is the name the cue carries in the timeline, while "work" is the title taken
        // from the looked-up work data, so the two can differ.
        cues.append(QJsonObject{
            {QStringLiteral("no"), row.number},
            {QStringLiteral("title"), row.cue.workName},
            {QStringLiteral("work"), WorkTitleOf(*work)},
            {QStringLiteral("clip"), row.cue.clip},
            {QStringLiteral("composer"), work->composer},
            {QStringLiteral("lyricist"), work->lyricist},
            {QStringLiteral("publisher"), work->publisher},
            {QStringLiteral("parties"), partiesJson(work->parties)},
            {QStringLiteral("label"), work->label},
            {QStringLiteral("catalogue_no"), work->catalogueNo},
            {QStringLiteral("isrc"), work->isrc},
            {QStringLiteral("iswc"), work->iswc},
            {QStringLiteral("usage"), MusicUsageKey(row.usage)},
            {QStringLiteral("in"), row.cue.inText()},
            {QStringLiteral("out"), row.cue.outText()},
            {QStringLiteral("length"), row.cue.lengthText()},
            {QStringLiteral("reel"), row.cue.reel},
            {QStringLiteral("warnings"),
             QJsonArray::fromStringList(FilingWarningTexts(CueFilingWarnings(*work, row.usage)))},
        });
    }
    QJsonArray works;
    for (const CueSheetWork &total : sheet.works) {
        const SharedWorkInfo::Reader work = total.info.read();
        works.append(QJsonObject{
            {QStringLiteral("title"), total.workName},
            {QStringLiteral("work"), WorkTitleOf(*work)},
            {QStringLiteral("cues"), total.cues},
            {QStringLiteral("length"), total.lengthText()},
            {QStringLiteral("seconds"), total.seconds},
            {QStringLiteral("parties"), partiesJson(work->parties)},
            {QStringLiteral("iswc"), work->iswc},
            {QStringLiteral("warnings"),
             QJsonArray::fromStringList(FilingWarningTexts(WorkFilingWarnings(*work)))},
        });
    }
    QJsonObject header;
    // Every header key is written, whatever its value, so the header object has the same set of
    // keys for every sheet.
    for (const QString &key : ProductionHeaderKeys())
        header.insert(key, ProductionHeaderValue(sheet.header, key));
    return QJsonObject{
        {QStringLiteral("production"), sheet.production},
        {QStringLiteral("header"), header},
        {QStringLiteral("fps"), sheet.fps},
        {QStringLiteral("reels"), QJsonArray::fromStringList(sheet.reels)},
        {QStringLiteral("cues"), cues},
        {QStringLiteral("works"), works},
        {QStringLiteral("not_music"), NotMusicJson(sheet.notMusic)},
        {QStringLiteral("warnings"),
         QJsonArray::fromStringList(TimelineWarningTextsWithFile(sheet.warnings))},
    };
}

} // namespace tarvello
