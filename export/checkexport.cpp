#include "export/checkexport.h"

namespace tarvello {

QStringList CorrectedListCaptions(bool) { return {}; }
QList<CueRow> CorrectedListRows(const QList<CorrectedRow> &, bool) { return {}; }
QStringList TotalsCaptions() { return {}; }
QList<CueRow> TotalsRows(const QList<TitleTotal> &) { return {}; }
QByteArray CheckTableTextBytes(const QList<CueRow> &) { return {}; }
QByteArray CheckTableHtmlBytes(const QString &, const QStringList &, const QList<CueRow> &) { return {}; }
bool SaveCorrectedListAsText(const CheckReport &, const QString &, QString *) { return false; }
bool SaveCorrectedListAsHtml(const CheckReport &, const QString &, QString *) { return false; }
bool SaveTotalsAsText(const CheckReport &, const QString &, QString *) { return false; }
bool SaveTotalsAsHtml(const CheckReport &, const QString &, QString *) { return false; }

} // namespace tarvello
