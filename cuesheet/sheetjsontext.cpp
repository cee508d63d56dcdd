/*
 * Writes the compact JSON of a cue sheet as text directly, meant to match byte for byte what
 * QJsonDocument writes for CueSheetToJson, so large sheets are never built as JSON values. Small
 * appenders write keys, escaped strings and string arrays into a QByteArray by resizing to the
 * worst-case room, writing through a pointer and truncating back. The row, work and left-out
 * appenders write their keys in sorted order, as QJsonObject keeps them. WriteCueSheetJson writes
 * the sheet's head through the document, finds its empty cues, not_music and works arrays in that
 * text and splices the directly written items into them, handing pieces to put.
 */
#include "cuesheet/sheetjsontext.h"

#include "cuesheet/cuesheetjson.h"
#include "cuesheet/filingchecks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>

namespace tarvello {

namespace {

// Lowercase hex digit of a value from 0 to 15: 11 gives 'b'.
char hexDigit(unsigned value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

char *writeEscapeCode(char *out, char16_t u)
{
    *out++ = '\\';
    *out++ = 'u';
    *out++ = hexDigit((u >> 12) & 0xf);
    *out++ = hexDigit((u >> 8) & 0xf);
    *out++ = hexDigit((u >> 4) & 0xf);
    *out++ = hexDigit(u & 0xf);
    return out;
}

/// A string as QJsonDocument writes it: quotes, backslashes and control characters escaped (the usual
/// short forms, others as \u00xx), everything else as UTF-8, a lone surrogate as \uxxxx.
void appendString(QByteArray &out, QStringView text)
{
    // Room for the longest form of every unit (six bytes, \u0000) and the quotes, written through a
    // pointer and cut back to what was written; the capacity stays for the next string.
    const qsizetype start = out.size();
    out.resize(start + 2 + 6 * text.size());
    char *o = out.data() + start;
    *o++ = '"';
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p != end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            char escaped = 0;
            switch (u) {
            case u'"':
                escaped = '"';
                break;
            case u'\\':
                escaped = '\\';
                break;
            case u'\b':
                escaped = 'b';
                break;
            case u'\f':
                escaped = 'f';
                break;
            case u'\n':
                escaped = 'n';
                break;
            case u'\r':
                escaped = 'r';
                break;
            case u'\t':
                escaped = 't';
                break;
            default:
                break;
            }
            if (escaped) {
                *o++ = '\\';
                *o++ = escaped;
            } else if (u < 0x20) {
                o = writeEscapeCode(o, u);
            } else {
                *o++ = char(u);
            }
        } else if (u < 0x800) {
            *o++ = char(0xc0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *o++ = char(0xe0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3f));
            *o++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            // A valid pair becomes one 4-byte UTF-8 sequence from two units, well within the 12
            // bytes reserved for them: U+1F600 gives F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *p++);
            *o++ = char(0xf0 | (c >> 18));
            *o++ = char(0x80 | ((c >> 12) & 0x3f));
            *o++ = char(0x80 | ((c >> 6) & 0x3f));
            *o++ = char(0x80 | (c & 0x3f));
        } else {
            o = writeEscapeCode(o, u);
        }
    }
    *o++ = '"';
    // Cuts the buffer back to the bytes actually written; the room beyond stays as capacity.
    out.truncate(o - out.constData());
}

/// ,"key": before a value (the first key of an object goes without the comma).
void appendKey(QByteArray &out, const char *key, bool first = false)
{
    const size_t length = std::strlen(key);
    const qsizetype start = out.size();
    // Four extra bytes: the comma, the two quotes and the colon.
    out.resize(start + qsizetype(length) + 4);
    char *o = out.data() + start;
    if (!first)
        *o++ = ',';
    *o++ = '"';
    o = std::copy_n(key, length, o);
    *o++ = '"';
    *o++ = ':';
    out.truncate(o - out.constData());
}

void appendField(QByteArray &out, const char *key, QStringView value, bool first = false)
{
    appendKey(out, key, first);
    appendString(out, value);
}

void appendStrings(QByteArray &out, const char *key, const QStringList &values)
{
    appendKey(out, key);
    out += '[';
    // Strings go comma-separated between brackets; an empty list gives [].
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        appendString(out, values[i]);
    }
    out += ']';
}

/// Rights holders are rare and carry shares (numbers written as the document writes them), so their
/// array is left to the document.
void appendParties(QByteArray &out, const QList<RightsHolder> &parties)
{
    appendKey(out, "parties");
    if (parties.isEmpty()) {
        out += "[]";
        return;
    }
    // A one-work sheet carries the parties through CueSheetToJson, so their fields and shares come
    // out as the full document writes them; the array is then taken from works[0].parties.
    CueSheetWork one;
    one.info->parties = parties;
    CueSheet sheet;
    sheet.works.append(one);
    const QJsonArray array = CueSheetToJson(sheet)
                                 .value(QStringLiteral("works"))
                                 .toArray()
                                 .at(0)
                                 .toObject()
                                 .value(QStringLiteral("parties"))
                                 .toArray();
    out += QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

// The keys in the order QJsonObject keeps them (sorted), as the document writes them.
void AppendCueSheetRowJson(QByteArray &out, const CueSheetRow &row)
{
    // One reader serves every field below, so a work holding only its name is made into a WorkInfo
    // once per row, not once per field.
    const SharedWorkInfo::Reader work = row.work.read();
    out += '{';
    appendField(out, "catalogue_no", work->catalogueNo, true);
    appendField(out, "clip", row.cue.clip);
    appendField(out, "composer", work->composer);
    appendField(out, "in", row.cue.inText());
    appendField(out, "isrc", work->isrc);
    appendField(out, "iswc", work->iswc);
    appendField(out, "label", work->label);
    appendField(out, "length", row.cue.lengthText());
    appendField(out, "lyricist", work->lyricist);
    // no is written as a bare number, without quotes.
    appendKey(out, "no");
    out += QByteArray::number(row.number);
    appendField(out, "out", row.cue.outText());
    appendParties(out, work->parties);
    appendField(out, "publisher", work->publisher);
    appendField(out, "reel", row.cue.reel);
    appendField(out, "title", row.cue.workName);
    appendField(out, "usage", MusicUsageKey(row.usage));
    // Warnings are worked out from the work and the row's usage while writing, not read from the
    // row.
    appendStrings(out, "warnings", FilingWarningTexts(CueFilingWarnings(*work, row.usage)));
    appendField(out, "work", WorkTitleOf(*work));
    out += '}';
}

void AppendCueSheetWorkJson(QByteArray &out, const CueSheetWork &total)
{
    const SharedWorkInfo::Reader work = total.info.read();
    out += '{';
    // cues is first in sort order, so it goes without the comma.
    appendKey(out, "cues", true);
    out += QByteArray::number(total.cues);
    appendField(out, "iswc", work->iswc);
    appendField(out, "length", total.lengthText());
    appendParties(out, work->parties);
    appendKey(out, "seconds");
    out += QByteArray::number(total.seconds);
    appendField(out, "title", total.workName);
    appendStrings(out, "warnings", FilingWarningTexts(WorkFilingWarnings(*work)));
    appendField(out, "work", WorkTitleOf(*work));
    out += '}';
}

void AppendNotMusicJson(QByteArray &out, const NotMusicUse &use)
{
    out += '{';
    // clip is first in sort order, so it goes without the comma.
    appendField(out, "clip", use.clip, true);
    appendField(out, "in", use.in);
    appendField(out, "length", use.length);
    appendField(out, "out", use.out);
    appendField(out, "reason", LeftOutReasonKey(use.reason));
    appendField(out, "reason_text", LeftOutReasonText(use.reason));
    appendField(out, "reel", use.reel);
    appendKey(out, "seconds");
    out += QByteArray::number(use.seconds);
    out += '}';
}

void WriteCueSheetJson(const CueSheet &sheet, const std::function<void(QByteArrayView)> &put)
{
    // The head without rows, works and left-out audio, made without them rather than copied and cleared.
    const CueSheet head{sheet.production, sheet.reels, {}, {}, sheet.fps, sheet.header, {}, sheet.warnings};
    // The head's cues, not_music and works arrays are empty, so its text holds each as "key":[],
    // which the searches below find.
    const QByteArray text = QJsonDocument(CueSheetToJson(head)).toJson(QJsonDocument::Compact);
    const QByteArray cuesMark = QByteArrayLiteral("\"cues\":[");
    const QByteArray notMusicMark = QByteArrayLiteral("\"not_music\":[");
    const QByteArray worksMark = QByteArrayLiteral("\"works\":[");
    // Searching with the closing bracket matches only the empty array, not another key's text that
    // starts the same way.
    const qsizetype cuesAt = text.indexOf(cuesMark + ']');
    const qsizetype notMusicAt = text.indexOf(notMusicMark + ']');
    const qsizetype worksAt = text.indexOf(worksMark + ']');
    // Splicing needs all three marks in the order cues, not_music, works; a missing mark gives -1
    // and fails one of these checks, and then the whole sheet is written through the document in
    // one piece.
    if (cuesAt < 0 || notMusicAt < cuesAt || worksAt < notMusicAt) {
        put(QJsonDocument(CueSheetToJson(sheet)).toJson(QJsonDocument::Compact));
        put("\n");
        return;
    }
    // Rows and works are written as text directly, a piece of about 64 KiB at a time, in one buffer that
    // keeps its room from piece to piece.
    QByteArray piece;
    // Reserved beyond the 64 KiB at which a piece is handed on, so an item of up to about 16 KiB
    // that crosses that mark fits without the buffer growing.
    piece.reserve(80 * 1024);
    const auto putItems = [&](const auto &items, const auto &append) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                piece += ',';
            append(piece, items[i]);
            // A piece is handed on once it reaches 64 KiB; truncate(0) keeps the capacity for the
            // next one.
            if (piece.size() >= 64 * 1024) {
                put(piece);
                piece.truncate(0);
            }
        }
        // The rest of each array is handed on even when empty, leaving the buffer clear for the
        // next array.
        put(piece);
        piece.truncate(0);
    };
    const auto between = [&](qsizetype from, qsizetype to) {
        put(QByteArrayView(text).sliced(from, to - from));
    };
    // The head's text up to and including the opening bracket of cues.
    put(QByteArrayView(text).first(cuesAt + cuesMark.size()));
    putItems(sheet.rows, AppendCueSheetRowJson);
    // From the closing bracket of cues, through any keys sorted between them, to the opening
    // bracket of not_music.
    between(cuesAt + cuesMark.size(), notMusicAt + notMusicMark.size());
    putItems(sheet.notMusic, AppendNotMusicJson);
    between(notMusicAt + notMusicMark.size(), worksAt + worksMark.size());
    putItems(sheet.works, AppendCueSheetWorkJson);
    // The rest of the head from the closing bracket of works to the end of the object.
    put(QByteArrayView(text).sliced(worksAt + worksMark.size()));
    put("\n");
}

} // namespace tarvello
