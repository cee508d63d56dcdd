/*
 * Builds the rights-holders editor for one work. setWork fills the ISWC field and one table row
 * per party while fFilling is set, so the change signals that filling fires hand nothing on.
 * Later, a user edit of a cell, a user choice in a role or society box, or the removal of a named
 * row goes through changed(). changed() redraws the sum line and, when every share reads as a
 * number and the editor is editable, passes the whole parties() list to onParties. shareSum and
 * sumIsOff decide the sum label's text and colour.
 */
#include "windows/cuesheetpartieseditor.h"

#include "cuesheet/workfields.h"
#include "widgets/showntext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using tarvello::PartyRole;
using tarvello::RightsHolder;

namespace {

// Rounds to three decimals before formatting. For example, 12.34567 becomes round(12345.67) / 1000
// = 12.346.
QString percentText(double value)
{
    return tarvello::ShareText(std::round(value * 1000.0) / 1000.0);
}

// Gives "" both for a cell that has no item and for a blank one, so callers treat both alike.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

CueSheetPartiesEditor::CueSheetPartiesEditor(QWidget *parent) : QWidget(parent)
{
    workLabel = new QLabel(this);
    workLabel->setTextFormat(Qt::PlainText);
    workLabel->setWordWrap(true);
    iswcEdit = new QLineEdit(this);
    iswcEdit->setPlaceholderText(QStringLiteral("T-000.000.000-0"));
    // The ISWC is handed on only when the field is left with a value that differs from
    // fStoredIswc. If onIswc fails, fStoredIswc keeps the old value, so leaving the field again
    // tries once more.
    connect(iswcEdit, &QLineEdit::editingFinished, this, [this] {
        const QString iswc = iswcEdit->text().trimmed();
        if (fFilling || !fEditable || iswc == fStoredIswc || !onIswc)
            return;
        if (onIswc(fTitle, iswc))
            fStoredIswc = iswc;
    });

    table = new QTableWidget(0, ColumnCount, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Rolle"), QStringLiteral("Name"),
                                      QStringLiteral("Gesellschaft"), QStringLiteral("IPI"),
                                      QStringLiteral("Anteil %")});
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    // Indexed by Column. Name's 0 is never applied because that column stretches.
    const int widths[ColumnCount] = {108, 0, 82, 96, 64};
    for (int column : {Role, Society, Ipi, Share})
        table->horizontalHeader()->resizeSection(column, widths[column]);
    // Rows get 12 px more than a text line, which leaves room for the combo boxes placed in the
    // cells.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 12);
    // This also fires for the setItem calls in insertRow; changed() returns at once there because
    // fFilling is set.
    connect(table, &QTableWidget::itemChanged, this, [this] { changed(); });

    addButton = new QPushButton(QStringLiteral("Rechteinhaber hinzuf\u00FCgen"), this);
    removeButton = new QPushButton(QStringLiteral("Entfernen"), this);
    connect(addButton, &QPushButton::clicked, this, &CueSheetPartiesEditor::addRow);
    connect(removeButton, &QPushButton::clicked, this, &CueSheetPartiesEditor::removeSelectedRow);
    sumLabel = new QLabel(this);
    sumLabel->setTextFormat(Qt::PlainText);

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Werk:"), workLabel);
    form->addRow(QStringLiteral("ISWC:"), iswcEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    buttons->addWidget(sumLabel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    // Starts empty and read-only: an empty title shows "(kein Cue gewählt)" and clears fEditable.
    setWork({}, {}, false);
}

void CueSheetPartiesEditor::setWork(const QString &title, const tarvello::WorkInfo &work, bool editable)
{
    fFilling = true;
    fTitle = title;
    // A work without a title is never editable, since onParties and onIswc are keyed by the title.
    fEditable = editable && !title.isEmpty();
    const QString shown = work.title.isEmpty() ? title : work.title;
    workLabel->setText(title.isEmpty() ? QStringLiteral("(kein Cue gew\u00E4hlt)") : ShownLine(shown));
    // The loaded ISWC becomes the value that the editingFinished handler compares against.
    fStoredIswc = work.iswc;
    iswcEdit->setText(work.iswc);
    iswcEdit->setReadOnly(!fEditable);
    table->setRowCount(0);
    for (const RightsHolder &party : work.parties)
        insertRow(table->rowCount(), party);
    table->setEditTriggers(fEditable ? QAbstractItemView::AllEditTriggers
                                     : QAbstractItemView::NoEditTriggers);
    addButton->setEnabled(fEditable);
    removeButton->setEnabled(fEditable);
    fFilling = false;
    // Runs after fFilling is cleared; showSum only reads the table and never calls onParties.
    showSum();
}

void CueSheetPartiesEditor::insertRow(int row, const RightsHolder &party)
{
    // Saves and restores the flag rather than clearing it. When setWork calls this while already
    // filling, the flag stays set until setWork itself ends.
    const bool filling = fFilling;
    fFilling = true;
    table->insertRow(row);
    auto *role = new QComboBox(table);
    for (PartyRole r : tarvello::AllPartyRoles())
        role->addItem(tarvello::PartyRoleLabel(r), int(r));
    // findData gives -1 for a role that is not listed; std::max then selects the first role.
    role->setCurrentIndex(std::max(0, role->findData(int(party.role))));
    role->setEnabled(fEditable);
    connect(role, &QComboBox::activated, this, [this] { changed(); });
    table->setCellWidget(row, Role, role);

    // An editable box with a blank first entry. NoInsert keeps typed names out of the list. A
    // change counts when an entry is picked or when the typed text is left.
    auto *society = new QComboBox(table);
    society->setEditable(true);
    society->addItem(QString());
    society->addItems(tarvello::CommonSocieties());
    society->setInsertPolicy(QComboBox::NoInsert);
    society->setCurrentText(party.society);
    society->setEnabled(fEditable);
    connect(society, &QComboBox::activated, this, [this] { changed(); });
    connect(society->lineEdit(), &QLineEdit::editingFinished, this, [this] { changed(); });
    table->setCellWidget(row, Society, society);

    table->setItem(row, Name, new QTableWidgetItem(party.name));
    table->setItem(row, Ipi, new QTableWidgetItem(party.ipi));
    // An absent share leaves the cell empty, so the row adds nothing to the sum.
    auto *share = new QTableWidgetItem(party.share ? percentText(*party.share) : QString());
    share->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, Share, share);
    fFilling = filling;
}

QList<RightsHolder> CueSheetPartiesEditor::parties(bool *ok) const
{
    // A share that does not read as a number clears ok but does not stop the loop; every named row
    // is still returned.
    if (ok)
        *ok = true;
    QList<RightsHolder> all;
    for (int row = 0; row < table->rowCount(); ++row) {
        RightsHolder party;
        party.name = cellText(table, row, Name);
        if (party.name.isEmpty())
            continue;
        if (auto *role = qobject_cast<QComboBox *>(table->cellWidget(row, Role)))
            party.role = PartyRole(role->currentData().toInt());
        if (auto *society = qobject_cast<QComboBox *>(table->cellWidget(row, Society)))
            party.society = society->currentText().trimmed();
        // Spaces are dropped from the IPI, so "123 456 789" is returned as "123456789".
        party.ipi = cellText(table, row, Ipi).remove(u' ');
        bool shareOk = true;
        party.share = tarvello::ShareFromText(cellText(table, row, Share), &shareOk);
        if (!shareOk && ok)
            *ok = false;
        all.append(party);
    }
    return all;
}

double CueSheetPartiesEditor::shareSum() const
{
    // Unlike parties(), this also counts rows without a name. Empty or unreadable shares add
    // nothing.
    double sum = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        bool ok = true;
        if (const auto share = tarvello::ShareFromText(cellText(table, row, Share), &ok))
            sum += *share;
    }
    return sum;
}

bool CueSheetPartiesEditor::sumIsOff() const
{
    bool anyShare = false;
    // Stops at the first non-empty share. A table whose shares are all empty is never off. With
    // shares 50 and 49.99, the difference of 0.01 is within the margin; with 50 and 49.98 the sum
    // is shown as off.
    for (int row = 0; row < table->rowCount() && !anyShare; ++row)
        anyShare = !cellText(table, row, Share).isEmpty();
    // The margin absorbs the binary rounding of a sum like 33.33 + 33.33 + 33.34.
    return anyShare && std::abs(shareSum() - 100.0) > 0.01 + 1e-9;
}

void CueSheetPartiesEditor::addRow()
{
    if (!fEditable)
        return;
    insertRow(table->rowCount(), RightsHolder{});
    const int row = table->rowCount() - 1;
    table->setCurrentCell(row, Name);
    // changed() is not called here: the new row has no name yet, so onParties would get the same
    // list. Typing the name triggers itemChanged later.
    table->editItem(table->item(row, Name));
    showSum();
}

void CueSheetPartiesEditor::removeSelectedRow()
{
    const int row = table->currentRow();
    if (!fEditable || row < 0)
        return;
    // Removing an unnamed row leaves the list handed on unchanged, so only the sum is refreshed,
    // since its share may have counted.
    const bool named = !cellText(table, row, Name).isEmpty();
    table->removeRow(row);
    if (named)
        changed();
    else
        showSum();
}

void CueSheetPartiesEditor::changed()
{
    if (fFilling)
        return;
    showSum();
    bool ok = true;
    const QList<RightsHolder> list = parties(&ok);
    // A share that is no number is not stored; the sum line says so until it is corrected.
    if (!ok || !fEditable || !onParties)
        return;
    onParties(fTitle, list);
}

void CueSheetPartiesEditor::showSum()
{
    bool ok = true;
    // Called only to learn whether every share reads as a number.
    parties(&ok);
    const bool off = sumIsOff();
    QString text = QStringLiteral("Summe der Anteile: %1 %").arg(percentText(shareSum()));
    if (!ok)
        text = QStringLiteral("Ein Anteil ist keine Zahl");
    else if (off)
        text += QStringLiteral(" (nicht 100 %)");
    sumLabel->setText(text);
    // Red and bold when a share is no number or the sum is off; otherwise the default style.
    sumLabel->setStyleSheet(!ok || off ? QStringLiteral("color: #b00020; font-weight: bold") : QString());
}
