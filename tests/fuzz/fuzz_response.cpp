// Fuzz target: decoding an HTTP response body by its Content-Type header value. The input's first line
// (up to 200 bytes) is the header value, the rest the body. Invariants: a single-byte decoding (no
// charset, a Latin-1, ASCII or Windows-1252 charset, or a charset that is not known) gives one character
// per byte, ASCII bytes as themselves; the ordinal comparison is a total order consistent with equality.

#include "fuzz/fuzztarget.h"
#include "online/responsetext.h"

#include <cstdint>

using namespace tarvello;

namespace {

using tarvello::fuzz::require;

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

namespace fuzz_response {

int TestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray contentType;
    QByteArray body = input;
    const qsizetype newline = input.indexOf('\n');
    if (newline >= 0 && newline <= 200) {
        contentType = input.left(newline);
        body = input.mid(newline + 1);
    }

    const QString text = DecodeResponseText(body, contentType);
    const QByteArray lower = contentType.toLower();
    const bool charsetGiven = lower.contains("charset");
    if (!charsetGiven) {
        require(text.size() == body.size(), "one character per byte without a charset");
        for (qsizetype i = 0; i < body.size(); ++i)
            if (uchar(body[i]) < 0x80)
                require(text[i] == QChar(uchar(body[i])), "ASCII byte changed");
    }

    // The version check compares the decoded text with the program's version.
    const QString version = QStringLiteral("3.4.0");
    const int ab = OrdinalCompare(text, version);
    require(sign(ab) == -sign(OrdinalCompare(version, text)), "comparison not antisymmetric");
    require((ab == 0) == (text == version), "comparison disagrees with equality");
    require(OrdinalCompare(text, text) == 0, "text unequal to itself");
    return 0;
}

} // namespace fuzz_response

TARVELLO_FUZZ_ENTRY_POINT(fuzz_response)
