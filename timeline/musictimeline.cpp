#include "timeline/musictimeline.h"

#include <QHash>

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
        if (use.kind == UseKind::Music && use.out > use.in)
            pieces.push_back({works.numberOf(use.title), use.in, use.out, u});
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

QString WorkKey(const QString &title)
{
    // Nearly every title is ASCII: already in normal form C, its key is the trimmed text in small letters,
    // made in one pass. Any other character goes through normal form C (a name written on macOS comes
    // decomposed: "E" and a combining accent for "É"), Qt's trimming (which knows more blanks) and case
    // folding, in the order the catalogue has always made its keys.
    const char16_t *chars = reinterpret_cast<const char16_t *>(title.constData());
    const qsizetype size = title.size();
    if (!std::all_of(chars, chars + size, [](char16_t c) { return c < 0x80; }))
        return title.normalized(QString::NormalizationForm_C).trimmed().toCaseFolded();
    const auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype begin = 0;
    qsizetype end = size;
    while (begin < end && blank(chars[begin]))
        ++begin;
    while (end > begin && blank(chars[end - 1]))
        --end;
    const auto capital = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
    if (begin == 0 && end == size && std::none_of(chars, chars + size, capital))
        return title; // already its own key
    QString key(end - begin, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    for (qsizetype i = begin; i < end; ++i)
        out[i - begin] = capital(chars[i]) ? char16_t(chars[i] + (u'a' - u'A')) : chars[i];
    return key;
}

QList<MusicCue> JoinUsesIntoCues(const MusicTimeline &timeline)
{
    WorkNumbers works;
    QList<MusicCue> cues;
    joinPieces(timeline, works, [&](const UsePiece *first, const UsePiece *end, qint64 out) {
        MusicCue cue;
        cue.key = works.keyOf(first->work);
        cue.title = timeline.uses[first->use].title.trimmed();
        cue.in = first->in;
        cue.out = out;
        for (const UsePiece *piece = first; piece != end; ++piece)
            cue.uses.append(piece->use);
        cues.append(std::move(cue));
    });
    std::stable_sort(cues.begin(), cues.end(), [](const MusicCue &a, const MusicCue &b) {
        return a.in != b.in ? a.in < b.in : a.key < b.key;
    });
    return cues;
}

size_t WorkNumbers::slotOf(const QString &key, size_t hash) const
{
    const size_t mask = fSlots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const qsizetype at = fSlots[slot];
        if (at < 0 || (fWorks[size_t(at)].hash == hash && fKey(fWorks[size_t(at)].title) == key))
            return slot;
    }
}

qsizetype WorkNumbers::numberOf(const QString &title)
{
    const QString key = fKey(title);
    const size_t hash = qHash(key);
    if (2 * (fWorks.size() + 1) > fSlots.size())
        grow();
    const size_t slot = slotOf(key, hash);
    if (fSlots[slot] < 0) {
        fSlots[slot] = qsizetype(fWorks.size());
        fWorks.push_back({title, hash});
    }
    return fSlots[slot];
}

qsizetype WorkNumbers::findKey(const QString &key) const
{
    return fSlots.empty() ? -1 : fSlots[slotOf(key, qHash(key))];
}

void WorkNumbers::grow()
{
    std::vector<qsizetype> table(std::max<size_t>(64, fSlots.size() * 2), -1);
    const size_t mask = table.size() - 1;
    for (size_t w = 0; w < fWorks.size(); ++w) {
        size_t slot = fWorks[w].hash & mask;
        while (table[slot] >= 0)
            slot = (slot + 1) & mask;
        table[slot] = qsizetype(w);
    }
    fSlots = std::move(table);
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
        if (a.in != b.in)
            return a.in < b.in;
        return a.work != b.work && works.keyOf(a.work) < works.keyOf(b.work);
    });
    return cues;
}

} // namespace tarvello
