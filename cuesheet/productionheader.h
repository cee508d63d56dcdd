#pragma once

#include <QString>
#include <QStringList>

namespace tarvello {

/// What a society's cue sheet asks about the production, as the user types it.
struct ProductionHeader
{
    QString production;
    QString episodeTitle;
    QString episodeNumber;
    QString productionCompany;
    QString productionYear;
    QString country;
    QString broadcaster;
    QString firstBroadcast;
    QString productionNumber;
    QString programmeLength;
    bool operator==(const ProductionHeader &) const = default;
};

/// The header's keys in the document and in JSON exports, in the order a form shows them:
/// "production", "episode_title", "episode_number", "production_company", "production_year", "country",
/// "broadcaster", "first_broadcast", "production_number", "programme_length".
QStringList ProductionHeaderKeys();
/// The German caption of a header key, as forms and exports show it: "episode_title" gives
/// "Episodentitel"; "" for an unknown key.
QString ProductionHeaderCaption(const QString &key);
/// The header's value under key; "" for an unknown key.
QString ProductionHeaderValue(const ProductionHeader &header, const QString &key);
/// Sets the header's value under key; an unknown key changes nothing.
void SetProductionHeaderValue(ProductionHeader &header, const QString &key, const QString &value);

} // namespace tarvello
