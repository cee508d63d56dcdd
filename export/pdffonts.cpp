/*
 * Chooses the font families a PDF's texts are drawn with. PdfFontsFor collects each distinct
 * character of the texts, tests it against a raw font of the primary family, and hands the ones
 * the primary lacks to fontconfigFamilies. That helper asks fontconfig for its sorted matches of a
 * pattern carrying those characters. It walks the matches in order and keeps each family that Qt's
 * font database lists and that covers at least one still uncovered character, shrinking the list
 * as it goes. Whatever no family covers comes back as the missing string.
 */
#include "export/pdffonts.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

namespace tarvello {

namespace {

// Deleters that let std::unique_ptr hand each fontconfig object to its matching destroy call on
// every return path.
struct PatternFree
{
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
struct CharSetFree
{
    void operator()(FcCharSet *c) const { FcCharSetDestroy(c); }
};
struct FontSetFree
{
    void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};

/// System families that cover the characters, in fontconfig's order of preference; the characters
/// none of them covers stay in chars.
QStringList fontconfigFamilies(std::vector<char32_t> &chars)
{
    std::unique_ptr<FcCharSet, CharSetFree> wanted(FcCharSetCreate());
    for (char32_t c : chars)
        FcCharSetAddChar(wanted.get(), FcChar32(c));
    std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultMatch;
    std::unique_ptr<FcFontSet, FontSetFree> sorted(
        FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    QStringList families;
    if (!sorted)
        return families;
    const QStringList known = QFontDatabase::families();
    for (int i = 0; i < sorted->nfont && !chars.empty(); ++i) {
        FcCharSet *covered = nullptr;
        FcChar8 *family = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &covered) != FcResultMatch ||
            FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(family));
        if (!known.contains(name)) // the painter can only draw with what Qt's font database lists
            continue;
        std::vector<char32_t> left;
        for (char32_t c : chars) {
            if (!FcCharSetHasChar(covered, FcChar32(c)))
                left.push_back(c);
        }
        // A family joins only when it removed at least one character: with chars {A, Ж} and a font
        // covering only Ж, chars becomes {A} and the family is added, while a later font covering
        // nothing of {A} adds nothing.
        if (left.size() < chars.size() && !families.contains(name))
            families.append(name);
        chars.swap(left);
    }
    return families;
}

} // namespace

PdfFonts PdfFontsFor(const QString &primary, const QStringList &texts)
{
    PdfFonts fonts{{primary}, {}};
    QFont font;
    font.setFamilies({primary});
    const QRawFont raw = QRawFont::fromFont(font);
    QSet<char32_t> seen;
    std::vector<char32_t> lacking;
    for (const QString &text : texts) {
        for (char32_t c : text.toUcs4()) {
            // Spaces and control characters never count as lacking, and each character is tested
            // once, however often it appears.
            if (seen.contains(c) || QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control)
                continue;
            seen.insert(c);
            if (!raw.isValid() || !raw.supportsCharacter(c))
                lacking.push_back(c);
        }
    }
    if (lacking.empty())
        return fonts;
    fonts.families += fontconfigFamilies(lacking);
    for (char32_t c : lacking)
        fonts.missing += QString::fromUcs4(&c, 1);
    return fonts;
}

} // namespace tarvello
