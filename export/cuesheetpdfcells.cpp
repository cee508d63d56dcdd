/*
 * Builds the texts the cue sheet's PDF prints: the table's captions, each cue's cell texts with
 * one list per rights holder, the legend of role and usage codes, the title of each work in the
 * totals, and every printed string for choosing fonts. The renderer measures and paints through
 * PdfParagraphs and PdfParagraphOption alike, so a width measured for a column matches the text
 * later drawn in it.
 */
#include "export/cuesheetpdfcells.h"

#include "cuesheet/csvrows.h"
#include "cuesheet/productionheader.h"
#include "cuesheet/workfields.h"
#include "timeline/workkey.h"

namespace tarvello {

QStringList PdfColumnCaptions()
{
    // The order must follow the PdfColumn enum, because the renderer reads columns by kRole, kIn,
    // kLength and the like, and by the first and last index.
    return {QStringLiteral("Nr."),    QStringLiteral("Werk"),         QStringLiteral("Rolle"),
            QStringLiteral("Name"),   QStringLiteral("Gesellschaft"), QStringLiteral("IPI"),
            QStringLiteral("Anteil"), QStringLiteral("Nutzung"),      QStringLiteral("In"),
            QStringLiteral("Out"),    QStringLiteral("L\u00E4nge")};
}

PdfCueTexts CueTextsForPdf(const CueSheetRow &row)
{
    // work refers into held, so held stays in scope for the whole function.
    const SharedWorkInfo::Reader held = row.work.read();
    const WorkInfo &work = *held;
    QStringList about{WorkTitleOf(work)};
    // A cue without a clip name is shown by its work name instead.
    const QString clip = row.cue.clip.isEmpty() ? row.cue.workName : row.cue.clip;
    // Clip and title are compared through WorkKey, so names that WorkKey maps to the same key add
    // no "Clip:" line.
    if (WorkKey(clip) != WorkKey(about.first()))
        about.append(QStringLiteral("Clip: %1").arg(clip));
    // Blank values add no line; others are printed trimmed, after their caption and ": ".
    const auto add = [&](const char16_t *caption, const QString &value) {
        if (!value.trimmed().isEmpty())
            about.append(QString::fromUtf16(caption) + QStringLiteral(": ") + value.trimmed());
    };
    add(u"ISWC", work.iswc);
    add(u"ISRC", work.isrc);
    add(u"Label", work.label);
    add(u"Katalognr.", work.catalogueNo);
    PdfCueTexts texts;
    // The eleven cells follow the column order; the five holder columns stay empty here, since
    // holders fills them line by line. The work cell's lines are joined with '\n', which
    // PdfParagraphs splits again into one paragraph each.
    texts.cells = {QString::number(row.number),
                   about.join(u'\n'),
                   {},
                   {},
                   {},
                   {},
                   {},
                   MusicUsageKey(row.usage),
                   row.cue.inText(),
                   row.cue.outText(),
                   row.cue.lengthText()};
    for (const RightsHolder &party : SheetParties(work)) {
        const QString share = ShareText(party.share);
        // A holder without a share keeps an empty cell rather than a lone " %".
        texts.holders.append({PartyRoleCode(party.role), party.name, party.society, party.ipi,
                              share.isEmpty() ? share : share + QStringLiteral(" %")});
    }
    return texts;
}

QString PdfCodesLegend()
{
    QStringList roles;
    for (PartyRole role : AllPartyRoles())
        roles.append(PartyRoleCode(role) + u' ' + PartyRoleLabel(role));
    QStringList usages;
    for (MusicUsage usage : AllMusicUsages()) {
        // Unspecified has no code worth explaining, so it stays out of the legend.
        if (usage != MusicUsage::Unspecified)
            usages.append(MusicUsageKey(usage) + u' ' + MusicUsageLabel(usage));
    }
    return QStringLiteral("Rollen: %1. Nutzung: %2.")
        .arg(roles.join(QStringLiteral(", ")), usages.join(QStringLiteral("; ")));
}

QStringList PdfSheetTexts(const CueSheet &sheet)
{
    QStringList texts{sheet.production, sheet.fps};
    texts += sheet.reels;
    for (const QString &key : ProductionHeaderKeys())
        texts.append(ProductionHeaderValue(sheet.header, key));
    for (const CueSheetRow &row : sheet.rows) {
        const SharedWorkInfo::Reader work = row.work.read();
        texts += CueSheetRowCells(row);
        texts += {row.cue.clip, work->title, work->iswc};
        for (const RightsHolder &party : SheetParties(*work))
            texts += {party.name, party.society, party.ipi};
    }
    for (const CueSheetWork &work : sheet.works)
        texts += {work.workName, work.info->title};
    texts += CueSheetWarnings(sheet);
    for (const NotMusicUse &use : sheet.notMusic)
        texts += NotMusicCells(use);
    // Fonts are chosen for the text as printed, so the conversion here must match the one
    // PdfParagraphs applies.
    for (QString &text : texts)
        text = ExportCellText(text); // as the PDF prints them: no NUL to find a font for
    return texts;
}

QString PdfTotalTitle(const CueSheetWork &work)
{
    const QString title = WorkTitleOf(work.info);
    // Equal keys mean the clip name would only repeat the title, so it is left out.
    if (WorkKey(title) == WorkKey(work.workName))
        return title;
    // The clip name is isolated (FSI .. PDI), so it keeps its own direction beside a title of the other
    // one instead of having its words reordered around the title's.
    return title + QStringLiteral(" (\u2068") + work.workName + QStringLiteral("\u2069)");
}

QStringList PdfParagraphs(const QString &text)
{
    return ExportCellText(text).split(u'\n');
}

QTextOption PdfParagraphOption(const QString &paragraph)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(paragraph.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    return option;
}

} // namespace tarvello
