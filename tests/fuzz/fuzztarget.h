#pragma once

// What every fuzz target shares: the broken-invariant abort, the split of an input into frame-rate text
// and EDL, and the libFuzzer entry point, left out when tst_fuzzregressions replays the targets.

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tarvello::fuzz {

/// Aborts when condition is false, with what (when given) on stderr: a broken invariant is a finding.
inline void require(bool condition, const char *what = nullptr)
{
    if (condition)
        return;
    if (what)
        std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

/// An input taken apart: its first line is the frame-rate text when it has one of up to 16 bytes
/// (otherwise "25"), the rest is the EDL.
struct FrameRateAndEdl
{
    QString frameRate;
    QByteArrayView edl;
};

inline FrameRateAndEdl SplitFrameRateLine(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    if (newline >= 0 && newline <= 16)
        return {QString::fromLatin1(input.first(newline)), input.sliced(newline + 1)};
    return {QStringLiteral("25"), input};
}

} // namespace tarvello::fuzz

/// The libFuzzer entry point calling NAMESPACE::TestOneInput; the replay test calls that directly.
#ifdef TARVELLO_FUZZ_REPLAY
#define TARVELLO_FUZZ_ENTRY_POINT(NAMESPACE)
#else
#define TARVELLO_FUZZ_ENTRY_POINT(NAMESPACE)                                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                                  \
    {                                                                                                        \
        return NAMESPACE::TestOneInput(data, size);                                                          \
    }
#endif
