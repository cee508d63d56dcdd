#pragma once

#include "check/edlcheck.h"

#include <QStringList>
#include <QWidget>

class Prompts;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

/// The report window "Prüfbericht": where the cue list and the EDL disagree (the findings), the corrected
/// list and the totals per title of one check, with commands to save the corrected list and the totals as
/// comma text and HTML. It shows a copy of the report and never touches the main window's table.
class CheckReportWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CheckReportWindow(Prompts &prompts, QWidget *parent = nullptr);

    /// Shows report, made from the EDLs at edlPaths (the first names the saved files).
    void showReport(const tarvello::CheckReport &report, const QStringList &edlPaths);
    const tarvello::CheckReport &report() const { return fReport; }
    QStringList edlPaths() const { return fEdlPaths; }

    /// The save commands: a save dialog (seeded with the EDL's folder and name), then the file; the user
    /// is told where it went or why it was not saved. A name without a suffix gets ".txt" / ".html".
    void saveCorrectedAsText();
    void saveCorrectedAsHtml();
    void saveTotalsAsText();
    void saveTotalsAsHtml();

    QLabel *summaryLabel = nullptr;
    QLabel *countsLabel = nullptr; ///< the number of findings of each kind; hidden without findings
    QTabWidget *tabs = nullptr;
    QTableView *findingsView = nullptr;
    QTableView *correctedView = nullptr;
    QTableView *totalsView = nullptr;
    QPushButton *correctedTextButton = nullptr;
    QPushButton *correctedHtmlButton = nullptr;
    QPushButton *totalsTextButton = nullptr;
    QPushButton *totalsHtmlButton = nullptr;
    QPushButton *cueSheetButton = nullptr;

signals:
    /// "Musikfolge" was clicked: the cue sheet of the same EDLs is wanted.
    void cueSheetRequested();

private:
    using Saver = bool (*)(const tarvello::CheckReport &, const QString &, QString *);
    void createTables();
    void createButtons();
    void save(const QString &what, const QString &nameSuffix, const QString &filter, Saver saver);

    Prompts &fPrompts;
    tarvello::CheckReport fReport;
    QStringList fEdlPaths;
};
