/*
 * Shows a check report in a top-level window: summary lines, finding counts per kind, and three
 * read-only tables in tabs for findings, corrected rows and totals per title. Each table is a
 * QTableView over a small text model that showReport replaces wholesale. showReport also keeps a
 * copy of the report and the EDL paths, which the four save buttons later hand to an export
 * function through one shared save routine. The cue-sheet button only forwards a signal. When the
 * report covers more than one file, every findings and corrected row gains a leading file-name
 * column.
 */
#include "windows/checkreportwindow.h"

#include "export/checkexport.h"
#include "widgets/prompts.h"
#include "widgets/showntext.h"
#include "windows/savetarget.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

/// Read-only rows of texts under column captions; long texts are shown cut off.
class TextTableModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(const QStringList &captions, QList<QStringList> rows)
    {
        // Resetting the model makes attached views drop all rows and columns at once, because the
        // captions can change as well as the rows.
        beginResetModel();
        fCaptions = captions;
        fRows = std::move(rows);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Items have no children: only the invisible root reports rows and columns, which keeps
        // the model a flat table.
        return parent.isValid() ? 0 : int(fRows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(fCaptions.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row shorter than the captions yields empty cells rather than an out-of-range read.
        if (!index.isValid() || index.row() >= fRows.size() || index.column() >= fRows[index.row()].size())
            return {};
        const QString &text = fRows[index.row()][index.column()];
        if (role == Qt::DisplayRole)
            return ShownLine(text);
        // Tooltips appear only for texts over 40 characters, the ones most likely to be cut off in
        // the elided column.
        if (role == Qt::ToolTipRole && text.size() > 40)
            return ShownLine(text);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < fCaptions.size())
            return fCaptions[section];
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return {};
    }

private:
    QStringList fCaptions;
    QList<QStringList> fRows;
};

QTableView *createTable(QWidget *parent)
{
    auto *view = new QTableView(parent);
    // The view is the model's parent and so deletes it.
    view->setModel(new TextTableModel(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTextElideMode(Qt::ElideRight);
    view->setWordWrap(false);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Word wrap is off, so every row keeps one fixed height: the font's line height plus 6 pixels.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    return view;
}

void fill(QTableView *view, const QStringList &captions, QList<QStringList> rows, const QList<int> &widths)
{
    // The cast holds only for views made by createTable, whose model is a TextTableModel.
    static_cast<TextTableModel *>(view->model())->setTable(captions, std::move(rows));
    // Columns without a width entry keep their default width; the loop stops at whichever list is
    // shorter.
    for (int column = 0; column < widths.size() && column < captions.size(); ++column)
        view->horizontalHeader()->resizeSection(column, widths[column]);
}

QString plural(qsizetype n, const char *one, const char *many)
{
    // Chooses the noun by the count: n = 1 gives "1 Event", while n = 0 or 3 give "0 Events" and
    // "3 Events".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

CheckReportWindow::CheckReportWindow(Prompts &prompts, QWidget *parent)
    : QWidget(parent, Qt::Window), fPrompts(prompts)
{
    setWindowTitle(QStringLiteral("Pr\u00FCfbericht"));
    resize(900, 560);
    summaryLabel = new QLabel(this);
    summaryLabel->setWordWrap(true);
    summaryLabel->setTextFormat(Qt::PlainText);
    countsLabel = new QLabel(this);
    countsLabel->setWordWrap(true);
    countsLabel->setTextFormat(Qt::PlainText);
    createTables();
    createButtons();
    // An empty report fills the captions and counts with zeros and disables every button until a
    // real report arrives.
    showReport({}, {});
}

void CheckReportWindow::createTables()
{
    tabs = new QTabWidget(this);
    findingsView = createTable(tabs);
    correctedView = createTable(tabs);
    totalsView = createTable(tabs);
    tabs->addTab(findingsView, QString());
    tabs->addTab(correctedView, QString());
    tabs->addTab(totalsView, QString());
}

void CheckReportWindow::createButtons()
{
    auto button = [this](const QString &text, void (CheckReportWindow::*handler)()) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    correctedTextButton =
        button(QStringLiteral("Korrigierte Liste als Text"), &CheckReportWindow::saveCorrectedAsText);
    correctedHtmlButton =
        button(QStringLiteral("Korrigierte Liste als HTML"), &CheckReportWindow::saveCorrectedAsHtml);
    totalsTextButton = button(QStringLiteral("Summen als Text"), &CheckReportWindow::saveTotalsAsText);
    totalsHtmlButton = button(QStringLiteral("Summen als HTML"), &CheckReportWindow::saveTotalsAsHtml);
    cueSheetButton = new QPushButton(QStringLiteral("Musikfolge"), this);
    // The cue-sheet button does no work itself; it only re-emits as cueSheetRequested.
    connect(cueSheetButton, &QPushButton::clicked, this, &CheckReportWindow::cueSheetRequested);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {correctedTextButton, correctedHtmlButton, totalsTextButton, totalsHtmlButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cueSheetButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);
    layout->addWidget(countsLabel);
    // Stretch factor 1 gives the tabs all spare height, while the labels and the button row keep
    // their natural height.
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
}

void CheckReportWindow::showReport(const tarvello::CheckReport &report, const QStringList &edlPaths)
{
    // Each save exports these copies, so a saved file matches the tables last shown.
    fReport = report;
    fEdlPaths = edlPaths;
    // With several files, every findings and corrected row, and its captions, gain a leading
    // file-name column.
    const bool several = report.files.size() > 1;

    QStringList summary;
    for (const tarvello::CheckedFile &f : report.files)
        summary << QStringLiteral("%1: %2, davon %3 in der Cue-Liste")
                       .arg(QFileInfo(f.file).fileName(), plural(f.events, "Event", "Events"))
                       .arg(f.listed);
    // The rate the lengths were computed at: the files' own, or the one chosen for the production.
    summary << QStringLiteral("Gepr\u00FCft bei %1 fps").arg(report.fps());
    summary << (report.findings.isEmpty()
                    ? QStringLiteral("Die Cue-Liste stimmt mit der EDL \u00FCberein.")
                    : QStringLiteral("%1, bei denen die Cue-Liste und die EDL nicht \u00FCbereinstimmen.")
                          .arg(plural(report.findings.size(), "Hinweis", "Hinweise")));
    summaryLabel->setText(summary.join(u'\n'));
    QStringList counts;
    for (const auto &[kind, count] : tarvello::FindingCounts(report.findings))
        counts << QStringLiteral("%1: %2").arg(tarvello::FindingKindText(kind)).arg(count);
    countsLabel->setText(counts.join(QStringLiteral(" \u00B7 ")));
    // The counts line is hidden when there are no findings, so the layout leaves no empty gap.
    countsLabel->setVisible(!counts.isEmpty());

    const auto withFile = [several](const QString &file, QStringList cells) {
        // The caption "Datei" goes through the same prepend, so it lines up with the file names in
        // the rows.
        if (several)
            cells.prepend(QFileInfo(file).fileName());
        return cells;
    };
    QList<QStringList> findings;
    findings.reserve(report.findings.size());
    for (const tarvello::Finding &f : report.findings)
        findings.append(
            withFile(f.file, {tarvello::FindingKindText(f.kind), f.event, QString::number(f.line), f.clip,
                              f.listed.value_or(QStringLiteral("(nicht in der Cue-Liste)"))}));
    fill(findingsView,
         withFile(QStringLiteral("Datei"),
                  {QStringLiteral("Hinweis"), QStringLiteral("Event"), QStringLiteral("Zeile"),
                   QStringLiteral("Clipname in der EDL"), QStringLiteral("Titel in der Cue-Liste")}),
         std::move(findings), several ? QList<int>{140, 220, 55, 50, 220} : QList<int>{220, 55, 50, 260});

    QList<QStringList> corrected;
    corrected.reserve(report.corrected.size());
    for (const tarvello::CorrectedRow &r : report.corrected)
        corrected.append(withFile(r.file, {r.event, r.in, r.out, r.length, r.workName}));
    fill(correctedView,
         withFile(QStringLiteral("Datei"),
                  {QStringLiteral("Event"), QStringLiteral("In"), QStringLiteral("Out"),
                   QStringLiteral("L\u00E4nge"), QStringLiteral("Titel")}),
         std::move(corrected), several ? QList<int>{140, 55, 90, 90, 90} : QList<int>{55, 90, 90, 90});

    QList<QStringList> totals;
    totals.reserve(report.totals.size());
    for (const tarvello::TitleTotal &t : report.totals)
        totals.append({t.workName, QString::number(t.cues), t.length});
    fill(totalsView, {QStringLiteral("Titel"), QStringLiteral("Cues"), QStringLiteral("L\u00E4nge")},
         std::move(totals), {420, 60});
    // The title is the first column here, so the length takes the spare width.

    tabs->setTabText(0, QStringLiteral("Hinweise (%1)").arg(report.findings.size()));
    tabs->setTabText(1, QStringLiteral("Korrigierte Liste (%1)").arg(report.corrected.size()));
    tabs->setTabText(2, QStringLiteral("Summen je Titel (%1)").arg(report.totals.size()));

    // All four save buttons depend on the corrected rows alone, including the two totals buttons.
    const bool hasRows = !report.corrected.isEmpty();
    for (QPushButton *b : {correctedTextButton, correctedHtmlButton, totalsTextButton, totalsHtmlButton})
        b->setEnabled(hasRows);
    // The cue sheet needs at least one EDL path.
    cueSheetButton->setEnabled(!edlPaths.isEmpty());
}

void CheckReportWindow::saveCorrectedAsText()
{
    // The four save slots differ only in the message subject, the suffix added to the suggested
    // name, the file filter and the export function.
    save(QStringLiteral("Die korrigierte Liste"), QStringLiteral("-korrigiert.txt"),
         QStringLiteral("Text (*.txt)"), &tarvello::SaveCorrectedListAsText);
}

void CheckReportWindow::saveCorrectedAsHtml()
{
    save(QStringLiteral("Die korrigierte Liste"), QStringLiteral("-korrigiert.html"),
         QStringLiteral("HTML (*.html)"), &tarvello::SaveCorrectedListAsHtml);
}

void CheckReportWindow::saveTotalsAsText()
{
    save(QStringLiteral("Die Summen je Titel"), QStringLiteral("-summen.txt"), QStringLiteral("Text (*.txt)"),
         &tarvello::SaveTotalsAsText);
}

void CheckReportWindow::saveTotalsAsHtml()
{
    save(QStringLiteral("Die Summen je Titel"), QStringLiteral("-summen.html"),
         QStringLiteral("HTML (*.html)"), &tarvello::SaveTotalsAsHtml);
}

void CheckReportWindow::save(const QString &what, const QString &nameSuffix, const QString &filter,
                             Saver saver)
{
    RunCommand(fPrompts, this, [&] {
        // value(0) avoids an out-of-range read and yields an empty string when no EDL path is
        // known.
        const QString first = fEdlPaths.value(0);
        const QString path =
            ChooseSaveTarget(fPrompts, this, SuggestedSavePath(first, nameSuffix), filter, fEdlPaths);
        // An empty path means the choice was cancelled: nothing is written and no message is
        // shown.
        if (path.isEmpty())
            return;
        QString reason;
        // The export function reports success through its return value and fills reason with the
        // cause on failure; the error message quotes that cause.
        if (saver(fReport, path, &reason))
            fPrompts.message(
                this, QStringLiteral("%1 wurde gespeichert:\n%2").arg(what, QDir::toNativeSeparators(path)));
        else
            fPrompts.error(this, WithFullStop(QStringLiteral("%1 wurde nicht gespeichert: \"%2\"\n%3")
                                                  .arg(what, QDir::toNativeSeparators(path), reason)));
    });
}
