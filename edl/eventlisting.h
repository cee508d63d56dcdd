#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarvello {

/// One EventListing line: record-in, six spaces, record-out, eight spaces, the clip name as matched.
/// ("01:00:05:00", "01:00:35:12", " SUNRISE THEME.MP3") gives a line of 54 characters.
QString FormatListingLine(QStringView recordIn, QStringView recordOut, QStringView clipName);

/// Appends the listing line of FormatListingLine to text, without building it first.
void AppendListingLine(QString &text, QStringView recordIn, QStringView recordOut, QStringView clipName);

/// Result of the listing extraction. When `failed` is set, an error broke the extraction off and
/// `lines` holds the lines made before it.
struct EventListingResult
{
    QStringList lines;
    bool failed = false;
};

/// Lists the music events of the cleaned held lines: joins them with CR LF and turns each match of the
/// listing pattern into one EventListing line, in text order.
EventListingResult BuildEventListing(const QStringList &cleanedLines);

/// BuildEventListing on the cleaned lines already joined, every line followed by CR LF.
EventListingResult BuildEventListingFromText(QStringView cleanedText);

/// What the open command does after its dialog: reads the EDL (ReadEdlText), cleans it (CleanEdlText)
/// and lists its music events. Throws the reader's Error.
EventListingResult ListEdlFile(const QString &path);

} // namespace tarvello
