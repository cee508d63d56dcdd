#pragma once

#include "check/edlcheck.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvello {

/// Column captions of the corrected list: "In", "Out", "Länge", "Music Titles", with "Datei" and
/// "Event" in front when withFile is set.
QStringList CorrectedListCaptions(bool withFile);

/// The corrected list's rows as table rows with CorrectedListCaptions(withFile) as columns. Without the
/// file, a row is exactly the cue table's {In, Out, Länge, Title}, so the comma text reads like the text
/// export's.
QList<CueRow> CorrectedListRows(const QList<CorrectedRow> &rows, bool withFile);

/// Column captions of the totals: "Music Titles", "Cues", "Länge".
QStringList TotalsCaptions();
QList<CueRow> TotalsRows(const QList<TitleTotal> &totals);

/// The rows as comma text in Windows-1252, every line followed by CR LF, without a caption line (as the
/// text export writes the cue table). No rows give no bytes.
QByteArray CheckTableTextBytes(const QList<CueRow> &rows);

/// The rows as an HTML page (Windows-1252, CR LF) with the heading and one bordered table whose first
/// row holds the captions; every text is HTML-escaped.
QByteArray CheckTableHtmlBytes(const QString &heading, const QStringList &captions,
                               const QList<CueRow> &rows);

/// Saves the report's corrected list as comma text / HTML under path. The file is written through a
/// temporary file and renamed into place, so a failure leaves an earlier file of that name as it was.
/// With several EDLs in the report every row carries the file and the event. Returns false with the
/// reason in *reason when nothing was saved.
bool SaveCorrectedListAsText(const CheckReport &report, const QString &path, QString *reason = nullptr);
bool SaveCorrectedListAsHtml(const CheckReport &report, const QString &path, QString *reason = nullptr);

/// Saves the report's totals per title as comma text / HTML under path, as above.
bool SaveTotalsAsText(const CheckReport &report, const QString &path, QString *reason = nullptr);
bool SaveTotalsAsHtml(const CheckReport &report, const QString &path, QString *reason = nullptr);

} // namespace tarvello
