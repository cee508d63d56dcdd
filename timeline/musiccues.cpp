#include "timeline/musiccues.h"

#include <algorithm>
#include <vector>

namespace tarvello {

namespace {

/// A music use as the joining of cues sorts them: by work, then where it plays.
struct UsePiece
{
    qsizetype work;
    qint64 in;
    qint64 out;
    qsizetype use;
    auto operator<=>(const UsePiece &) const = default;
};

/// Joins the music uses of a timeline as JoinUsesIntoCues describes: hands each run [first, end) of its
/// pieces, sorted by work and then where they play, that makes one cue to cue(first, end, out), out being
/// where the cue ends.
template <typename Cue> void joinPieces(const MusicTimeline &timeline, WorkNumbers &works, Cue cue)
{
    std::vector<UsePiece> pieces;
    for (qsizetype u = 0; u < timeline.uses.size(); ++u) {
        const MusicUse &use = timeline.uses[u];
        if (use.kind == UseKind::Music && !use.record.isEmpty())
            pieces.push_back({works.numberOf(use.workName), use.record.in, use.record.out, u});
    }
    std::sort(pieces.begin(), pieces.end());
    for (size_t i = 0; i < pieces.size();) {
        qint64 out = pieces[i].out;
        size_t j = i;
        for (; j < pieces.size() && pieces[j].work == pieces[i].work && pieces[j].in <= out; ++j)
            out = std::max(out, pieces[j].out);
        cue(pieces.data() + i, pieces.data() + j, out);
        i = j;
    }
}

} // namespace

QList<MusicCue> JoinUsesIntoCues(const MusicTimeline &timeline)
{
    WorkNumbers works;
    QList<MusicCue> cues;
    joinPieces(timeline, works, [&](const UsePiece *first, const UsePiece *end, qint64 out) {
        MusicCue cue;
        cue.key = works.keyOf(first->work);
        cue.workName = timeline.uses[first->use].workName.trimmed();
        cue.record.in = first->in;
        cue.record.out = out;
        for (const UsePiece *piece = first; piece != end; ++piece)
            cue.uses.append(piece->use);
        cues.append(std::move(cue));
    });
    std::stable_sort(cues.begin(), cues.end(), [](const MusicCue &a, const MusicCue &b) {
        return a.record.in != b.record.in ? a.record.in < b.record.in : a.key < b.key;
    });
    return cues;
}

std::vector<CueSpan> JoinUsesIntoCueSpans(const MusicTimeline &timeline, WorkNumbers &works)
{
    std::vector<CueSpan> cues;
    joinPieces(timeline, works, [&](const UsePiece *first, const UsePiece *, qint64 out) {
        cues.push_back({first->in, out, first->work, first->use});
    });
    // By record in, then by key (as JoinUsesIntoCues orders its cues). A work has one cue at any record in
    // and works have different keys, so no two cues are equal in this order: a plain sort gives the same
    // order as a stable one, without the stable sort's buffer of the list's size.
    std::sort(cues.begin(), cues.end(), [&](const CueSpan &a, const CueSpan &b) {
        if (a.record.in != b.record.in)
            return a.record.in < b.record.in;
        return a.work != b.work && works.keyOf(a.work) < works.keyOf(b.work);
    });
    return cues;
}

} // namespace tarvello
