/*
 * Collects the audio uses of each timeline that the cue sheet leaves out, with their reasons, and
 * gives their names, table cells and JSON. For each reel, uses with a left-out reason and a
 * nonzero length become pieces, sorted by reason, clip key and start. Pieces of one reason and key
 * that overlap or abut are merged into one stretch named after its first use. Stretches then go in
 * record order, and the event lines the reel's rate could not read follow with their timecodes as
 * written.
 */
#include "cuesheet/notmusic.h"

#include "timeline/edltimeline.h"
#include "timeline/workkey.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace tarvello {

namespace {

struct ReasonText
{
    LeftOutReason reason;
    const char16_t *key;
    const char16_t *text;
};

// Each LeftOutReason's JSON key and German text; LeftOutReasonKey and LeftOutReasonText read only
// this table.
const ReasonText kReasons[] = {
    {LeftOutReason::NoName, u"no-name", u"Kein Clipname"},
    {LeftOutReason::NoAudioExtension, u"no-audio-extension", u"Name ohne Audio-Endung"},
    {LeftOutReason::NotMusic, u"not-music", u"Laut Schnittsystem keine Musik (Dialog oder Effekte)"},
    {LeftOutReason::Declared, u"declared-not-music", u"Als \u201EKein Musikwerk\u201C markiert"},
    {LeftOutReason::LeftOutByRate, u"left-out-by-rate", u"Bei dieser Bildrate nicht lesbar"},
    {LeftOutReason::SyncMark, u"sync-mark", u"Synchronmarke (2-Pop, Start- oder Endmarke)"},
};

const ReasonText &textOf(LeftOutReason reason)
{
    for (const ReasonText &r : kReasons) {
        if (r.reason == reason)
            return r;
    }
    // A reason missing from the table falls back to the entry at index 1, the NoAudioExtension
    // row.
    return kReasons[1];
}

std::optional<LeftOutReason> reasonOf(const MusicUse &use)
{
    switch (use.kind) {
    case UseKind::Music:
        return std::nullopt;
    case UseKind::Unnamed:
        // An unnamed use counts as having no name when its clip is blank after trimming; otherwise
        // its name lacks an audio extension.
        return use.clip.trimmed().isEmpty() ? LeftOutReason::NoName : LeftOutReason::NoAudioExtension;
    case UseKind::NotMusic:
        return LeftOutReason::NotMusic;
    case UseKind::Declared:
        return LeftOutReason::Declared;
    case UseKind::SyncMark:
        return LeftOutReason::SyncMark;
    }
    return std::nullopt;
}

/// One left-out use: its reason, the key of its clip and its range.
struct Piece
{
    LeftOutReason reason;
    QString key;
    qint64 in;
    qint64 out;
    // Index of the piece's use in timeline.uses, from which a stretch takes the clip and work name
    // of its first piece.
    qsizetype use;
};

} // namespace

QString LeftOutReasonKey(LeftOutReason reason)
{
    return QString::fromUtf16(textOf(reason).key);
}

QString LeftOutReasonText(LeftOutReason reason)
{
    return QString::fromUtf16(textOf(reason).text);
}

QList<NotMusicUse> NotMusicUsesOf(const QList<MusicTimeline> &timelines, bool withoutFrames)
{
    QList<NotMusicUse> all;
    for (const MusicTimeline &timeline : timelines) {
        std::vector<Piece> pieces;
        for (qsizetype i = 0; i < timeline.uses.size(); ++i) {
            const MusicUse &use = timeline.uses[i];
            const std::optional<LeftOutReason> reason = reasonOf(use);
            if (reason && !use.record.isEmpty()) // a use of no length is heard nowhere
                pieces.push_back({*reason, WorkKey(use.clip), use.record.in, use.record.out, i});
        }
        const QString reel = QFileInfo(timeline.file).fileName();
        // Event lines whose timecodes the rate cannot read have no place in frames: each is listed with
        // its timecodes as written, after the reel's other stretches.
        QList<NotMusicUse> unreadable;
        for (const UnreadableUse &u : timeline.unreadable)
            unreadable.append(
                {u.use.clip.trimmed(),
                 u.use.workName.trimmed().isEmpty() ? u.use.clip.trimmed() : u.use.workName.trimmed(), reel,
                 u.recordIn, u.recordOut, QString(), 0, LeftOutReason::LeftOutByRate});
        // A reel with no placeable left-out uses still contributes its unreadable lines.
        if (pieces.empty()) {
            all.append(unreadable);
            continue;
        }
        // Sorting by reason, then key, then start puts the pieces that may merge next to each
        // other; stable_sort keeps timeline order among equal ones.
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
            if (a.reason != b.reason)
                return a.reason < b.reason;
            return a.key != b.key ? a.key < b.key : a.in < b.in;
        });
        struct Stretch
        {
            qint64 in;
            // Points into pieces, which is not changed after this, so the pointer stays valid for
            // the second sort.
            const Piece *first;
            NotMusicUse use;
        };
        std::vector<Stretch> ofReel;
        for (size_t i = 0; i < pieces.size();) {
            qint64 out = pieces[i].out;
            size_t j = i + 1;
            // Merges while the next piece has the same reason and key and starts no later than the
            // stretch's end so far: pieces [0,100), [100,150) and [200,250) of one clip give
            // stretches [0,150) and [200,250).
            while (j < pieces.size() && pieces[j].reason == pieces[i].reason &&
                   pieces[j].key == pieces[i].key && pieces[j].in <= out) {
                out = std::max(out, pieces[j].out);
                ++j;
            }
            const MusicUse &first = timeline.uses[pieces[i].use];
            const qint64 frames = out - pieces[i].in;
            ofReel.push_back({pieces[i].in, &pieces[i],
                              NotMusicUse{first.clip.trimmed(),
                                          first.workName.trimmed().isEmpty() ? first.clip.trimmed()
                                                                             : first.workName.trimmed(),
                                          reel, FrameToTimecodeLabel(pieces[i].in, timeline.rate),
                                          FrameToTimecodeLabel(out, timeline.rate),
                                          RealLengthText(frames, timeline.rate, withoutFrames),
                                          SecondsBegun(frames, timeline.rate), pieces[i].reason}});
            i = j;
        }
        // Stretches go out in record order; two starting on the same frame are ordered by clip
        // key.
        std::stable_sort(ofReel.begin(), ofReel.end(), [](const Stretch &a, const Stretch &b) {
            return a.in != b.in ? a.in < b.in : a.first->key < b.first->key;
        });
        all.reserve(all.size() + qsizetype(ofReel.size()));
        for (Stretch &stretch : ofReel)
            all.append(std::move(stretch.use));
        all.append(unreadable);
    }
    return all;
}

QStringList NotMusicNames(const QList<NotMusicUse> &uses)
{
    QStringList names;
    QSet<QString> seen;
    for (const NotMusicUse &use : uses) {
        if (use.reason == LeftOutReason::LeftOutByRate)
            continue; // declaring it music would not place it: another rate would
        // Names are told apart by WorkKey, so the first spelling of a work is kept and later ones
        // with the same key are dropped; a name whose key is empty is never listed.
        const QString key = WorkKey(use.workName);
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        names.append(use.workName);
    }
    return names;
}

QStringList NotMusicCaptions()
{
    return {QStringLiteral("Clip"), QStringLiteral("EDL"),        QStringLiteral("In"),
            QStringLiteral("Out"),  QStringLiteral("L\u00E4nge"), QStringLiteral("Grund")};
}

QStringList NotMusicCells(const NotMusicUse &use)
{
    // The cells follow the order of NotMusicCaptions, with the reason as its German text.
    return {use.clip, use.reel, use.in, use.out, use.length, LeftOutReasonText(use.reason)};
}

QJsonArray NotMusicJson(const QList<NotMusicUse> &uses)
{
    QJsonArray array;
    for (const NotMusicUse &use : uses) {
        // Writes the reason both as its key and as its German text.
        array.append(QJsonObject{
            {QStringLiteral("clip"), use.clip},
            {QStringLiteral("reel"), use.reel},
            {QStringLiteral("in"), use.in},
            {QStringLiteral("out"), use.out},
            {QStringLiteral("length"), use.length},
            {QStringLiteral("seconds"), use.seconds},
            {QStringLiteral("reason"), LeftOutReasonKey(use.reason)},
            {QStringLiteral("reason_text"), LeftOutReasonText(use.reason)},
        });
    }
    return array;
}

} // namespace tarvello
