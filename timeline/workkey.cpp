#include "timeline/workkey.h"

#include <algorithm>

namespace tarvello {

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
        return title; // already its own key: shared, not copied
    QString key(end - begin, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    for (qsizetype i = begin; i < end; ++i)
        out[i - begin] = capital(chars[i]) ? char16_t(chars[i] + (u'a' - u'A')) : chars[i];
    return key;
}

} // namespace tarvello
