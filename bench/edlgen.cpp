/*
 * Builds a synthetic CMX-style EDL as bytes at 25 frames a second. Events are laid back to back on
 * the record side, and each is followed by a "* FROM CLIP NAME:" line.
 */
#include "bench/edlgen.h"

#include <cstdio>

namespace tarvello::bench {

namespace {

void appendTimecode(QByteArray &out, long frames)
{
    char text[16];
    // Frames at 25 fps: 1537 gives 00:01:01:12; hours wrap at 100, so 16 bytes always suffice.
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld:%02ld", frames / 90000 % 100, frames / 1500 % 60,
                  frames / 25 % 60, frames % 25);
    out += text;
}

} // namespace

QByteArray GenerateEdl(int events, EdlShape shape)
{
    QByteArray out;
    out.reserve(qsizetype(events) * 160 + 64);
    out += "TITLE: GENERATED REEL 1\r\nFCM: NON-DROP FRAME\r\n\r\n";
    // 90000 frames is one hour at 25 fps; each event's record-out becomes the next record-in.
    long record = 90000; // 01:00:00:00
    for (int e = 0; e < events; ++e) {
        // Normal makes every even event music; Pathological only the first.
        const bool music = shape == EdlShape::Normal ? e % 2 == 0 : e == 0;
        // Between 5 and 44 seconds plus some frames; event 3 gives 25 * 8 + 3 = 203 frames.
        const long length = 25 * (5 + e % 40) + e % 25;
        char head[64];
        std::snprintf(head, sizeof head, "%06d  %-8s %-5s C        ", e + 1, music ? "MUSIC" : "A001C003",
                      music ? "A3" : "V");
        out += head;
        appendTimecode(out, 0);
        out += ' ';
        appendTimecode(out, length);
        out += ' ';
        appendTimecode(out, record);
        out += ' ';
        appendTimecode(out, record + length);
        out += "\r\n* FROM CLIP NAME:  ";
        char name[64];
        if (music)
            std::snprintf(name, sizeof name, "SCORE CUE %d %s", e,
                          e % 4 == 0 ? "FINAL MIX.MP3" : "STEM A.WAV");
        else
            std::snprintf(name, sizeof name, "A001C003_220101_take %d.mov", e);
        out += name;
        out += "\r\n";
        record += length;
    }
    return out;
}

} // namespace tarvello::bench
