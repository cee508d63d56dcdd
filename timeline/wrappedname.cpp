#include "timeline/edlreader.h"

#include <algorithm>

// How the editing system wraps a long name: it cuts the comment line at a fixed width, writes one blank
// after the cut, and goes on with the rest of the name on a line "* " of its own, exactly as the name goes
// on (a blank of the name where the cut fell stands right after "* "). A rest that is still too long is cut
// again at the same width:
//
//   * TO CLIP NAME:  SFP CD296 ELIMINATION CHALLENGE TENSION 1 04 SFP ELIMINATION TIME |
//   *  (BED NO DRONE).MP3
//
// So the name is read back by dropping the one blank after each cut and taking each continuation as written
// after its "* ". A line is taken as cut at the wrap width when it is at least kLeastWrapWidth characters
// long and ends in exactly one blank, and every further cut line of the same name has the first one's
// length. A continuation follows its line directly and is a bare comment: "* " and text without a colon.
// Lines that end in a blank are common (a FROM line before a TO line), so a name that fills the line and is
// followed by an unrelated note is possible; a complete audio name is never given up for such a join.
//
// A shorter cut (another width) is joined only where the continuation completes a name without an audio
// extension into an audio file's name; otherwise the music of the event would be lost.

namespace tarvello {

namespace {

/// The editing system's wrapped lines are 83 characters long with their blank; lines of this length or longer
/// are the only ones taken as cut without looking at what the join gives.
constexpr qsizetype kLeastWrapWidth = 80;

bool isContinuation(const EdlComment &comment)
{
    return comment.kind == EdlCommentKind::Other && comment.continuationBlanks >= 0;
}

bool cutAtWrapWidth(const EdlComment &comment, qsizetype width)
{
    return comment.trailingBlanks == 1 && comment.length >= kLeastWrapWidth && comment.length == width;
}

QString continuationText(const EdlComment &comment)
{
    return QString(comment.continuationBlanks, u' ') + comment.value;
}

} // namespace

QString JoinedName(const EdlEvent &event, const EdlComment &comment)
{
    const EdlComment *const begin = event.comments.constData();
    const EdlComment *const end = begin + event.comments.size();
    if (&comment < begin || &comment >= end)
        return comment.value;
    // The comment right after `at` when it goes on with the name.
    const auto continuationAfter = [&](const EdlComment *at) -> const EdlComment * {
        const EdlComment *next = at + 1;
        return next < end && next->line == at->line + 1 && isContinuation(*next) ? next : nullptr;
    };

    QString name = comment.value;
    const EdlComment *at = &comment;
    while (cutAtWrapWidth(*at, comment.length)) {
        const EdlComment *next = continuationAfter(at);
        if (!next)
            break;
        name += continuationText(*next);
        at = next;
    }
    if (at != &comment)
        return HasAudioExtension(comment.value) && !HasAudioExtension(name) ? comment.value : name;

    if (HasAudioExtension(comment.value))
        return comment.value;
    const EdlComment *next = continuationAfter(&comment);
    if (!next)
        return comment.value;
    // The one blank after the cut is dropped; blanks before it belong to the name.
    const qsizetype ownBlanks =
        comment.value.isEmpty() ? 0 : std::max<qsizetype>(comment.trailingBlanks - 1, 0);
    QString joined = comment.value + QString(ownBlanks, u' ') + continuationText(*next);
    return HasAudioExtension(joined) ? joined : comment.value;
}

} // namespace tarvello
