#pragma once

#include "cuesheet/audiotags.h"
#include "cuesheet/cuesheet.h"
#include "cuesheet/productiondocument.h"
#include "timeline/musictimeline.h"

#include <QList>
#include <QString>

namespace tarvello {

/// The timelines with the production's decisions applied to their uses:
/// - a use whose clip name, title or catalogue work title (by WorkKey) is in document.excluded is no
///   music (UseKind::Declared): it makes no cue and counts in no total;
/// - a use whose clip name or title is in document.music counts as music although its name (or its
///   timeline's role) says otherwise; excluded wins over music;
/// - a use whose clip name or title is the clip of a merge takes the title of the work it joins (the
///   title of a use with that clip name or title, else the merge's text), so that its uses and those of
///   that work are one work: abutting uses join into one cue and the totals add up. Merges may chain.
/// - uses whose titles the catalogue files under one work (WorkInfo::catalogueKey: several files or mixes
///   of it) take the title of that work's first use, as a merge would.
/// lookup gives the catalogue's work title for excluded titles and the work of each title; it may be empty.
QList<MusicTimeline> ApplyProductionDecisions(QList<MusicTimeline> timelines,
                                              const ProductionDocument &document, const WorkLookup &lookup);

/// The cue sheet of a production: the timelines with the decisions applied (ApplyProductionDecisions),
/// their cues and totals per work (CueSheetInputsOf), the audio left off it (NotMusicUsesOf), each row
/// with the works data lookup finds, its own
/// usage from the document (by CueSheetUsageKey) or else the work's default usage, and the document's
/// header. The sheet's production is the header's production, else the first timeline's title (else its
/// file name). The timelines are let go as soon as their cues are taken: a caller that moves them in does
/// not hold them beside the sheet's rows.
CueSheet BuildProductionSheet(QList<MusicTimeline> timelines, const ProductionDocument &document,
                              const WorkLookup &lookup, bool withoutFrames);

/// The key of a row's own usage in a production document: CueUsageKey of its reel, in and clip name.
QString CueSheetUsageKey(const CueSheetInput &cue);

/// Every music use of the production once (by title), after the decisions, with the media file its
/// timeline names: what tag reading reads (ReadTagsIntoCatalogue). Uses keep their own titles, so a
/// merged clip's tags go to its own catalogue entry.
QList<ClipMedia> ProductionClipMedia(const QList<MusicTimeline> &timelines,
                                     const ProductionDocument &document, const WorkLookup &lookup);

} // namespace tarvello
