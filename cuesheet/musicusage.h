#pragma once

// How a piece of music is used in the production: the usage codes of collecting societies' cue sheets,
// their German words, and the codes and words read back from catalogues and comma text.

#include <QList>
#include <QString>

#include <optional>

namespace tarvello {

/// How a piece of music is used in the production, as collecting societies' cue sheets code it: BI, BV
/// (background instrumental, vocal), VI, VV (visual: heard and seen in the scene), MT, ET (main title,
/// end title).
enum class MusicUsage {
    Unspecified,
    BackgroundInstrumental,
    BackgroundVocal,
    VisualInstrumental,
    VisualVocal,
    MainTitle,
    EndTitle,
};

/// Every usage in the order a choice offers them, Unspecified first.
QList<MusicUsage> AllMusicUsages();
/// The German words shown in windows: BackgroundInstrumental gives "Hintergrund, instrumental",
/// Unspecified gives "".
QString MusicUsageLabel(MusicUsage usage);
/// The society code stored in the catalogue and written by every export: "BI", "BV", "VI", "VV", "MT",
/// "ET"; Unspecified gives "".
QString MusicUsageKey(MusicUsage usage);
/// The usage of a code or its German words, compared without case and surrounding blanks; the keys and
/// labels of earlier versions ("background", "Vordergrundmusik", ...) are read too. "" gives
/// Unspecified, an unknown text gives nullopt.
std::optional<MusicUsage> MusicUsageFromText(const QString &text);

} // namespace tarvello
