// The searchable choice of one row out of many (the dialog behind Prompts::chooseRow): what the search
// keeps, when "OK" can be pressed, and what a double click or "Abbrechen" chooses.

#include "widgets/searchlistdialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Checks the searchable row chooser on four works, each with a title, a composer and a cue count.
// It covers which rows a search leaves shown, that OK stays disabled until a shown row is current,
// and what accepting or cancelling reports. dialogOf builds a fresh dialog for every test from the
// same kWorks rows, so the expected indices are indices into kWorks. The expected lists for
// "hafen" ({0, 3}) only hold because searched rows are hidden in place and keep their index.
const QList<QStringList> kWorks{
    {"Hafenlichter (HAFENLICHTER_V2.WAV)", "Ina Hafen", "3"},
    {"SFP CD296 ELIMINATION CHALLENGE", "Unbekannt", "12"},
    {"Nebelhorn", "Jo Lichter", "1"},
    {"ATMO HAFEN", "", "2"},
};

std::unique_ptr<SearchListDialog> dialogOf()
{
    // Each call builds a new dialog over kWorks, and the unique_ptr deletes it when the test ends,
    // so no test sees another's search or choice.
    return std::make_unique<SearchListDialog>(QStringLiteral("Gleiches Werk wie \u2026"),
                                              QStringLiteral("Werk:"),
                                              QStringList{"Werk", "Komponist", "Cues"}, kWorks, 2);
}

} // namespace

class TestSearchListDialog : public QObject
{
    Q_OBJECT

private slots:
    void searchKeepsMatchingRows_data();
    void searchKeepsMatchingRows();
    void okOnlyWithAShownRowChosen();
    void doubleClickChooses();
};

void TestSearchListDialog::searchKeepsMatchingRows_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<int>>("shown");

    QTest::newRow("nothing typed shows all") << "" << QList<int>{0, 1, 2, 3};
    // "Hafenlichter" matches in row 0 and "ATMO HAFEN" in row 3, the latter only when case is
    // ignored.
    QTest::newRow("title and composer, any case") << "hafen" << QList<int>{0, 3};
    // Row 0 matches through its title "Hafenlichter", row 2 through its composer "Jo Lichter".
    QTest::newRow("composer only") << "lichter" << QList<int>{0, 2};
    // "12" appears only in row 1's cue column, so no row is shown.
    QTest::newRow("count of cues is not searched") << "12" << QList<int>{};
    // Trimmed to "nebel", the text matches only "Nebelhorn" in row 2.
    QTest::newRow("spaces around are ignored") << "  nebel " << QList<int>{2};
}

void TestSearchListDialog::searchKeepsMatchingRows()
{
    QFETCH(QString, search);
    QFETCH(QList<int>, shown);
    const auto dialog = dialogOf();
    // The rows are read right after setText, so the filter has to take effect inside the text
    // change itself.
    dialog->searchEdit->setText(search);
    QList<int> found;
    for (int row = 0; row < dialog->list->topLevelItemCount(); ++row)
        if (!dialog->list->topLevelItem(row)->isHidden())
            found << row;
    QCOMPARE(found, shown);
    // shownRowCount must agree with the hidden flags counted above.
    QCOMPARE(dialog->shownRowCount(), shown.size());
}

// OK waits for a row; a row the search hides is no longer chosen.
void TestSearchListDialog::okOnlyWithAShownRowChosen()
{
    const auto dialog = dialogOf();
    QVERIFY(!dialog->okButton->isEnabled());
    QCOMPARE(dialog->chosenRow(), -1);
    dialog->list->setCurrentItem(dialog->list->topLevelItem(2));
    QVERIFY(dialog->okButton->isEnabled());
    QCOMPARE(dialog->chosenRow(), 2);
    // "atmo" hides row 2, the current row, which must drop the choice and disable OK again.
    dialog->searchEdit->setText(QStringLiteral("atmo"));
    QVERIFY(!dialog->okButton->isEnabled());
    QCOMPARE(dialog->chosenRow(), -1);
    dialog->list->setCurrentItem(dialog->list->topLevelItem(3));
    // The click accepts the dialog directly, so result() is set without exec().
    dialog->okButton->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->chosenRow(), 3);
}

void TestSearchListDialog::doubleClickChooses()
{
    const auto dialog = dialogOf();
    // The signal is emitted by hand for row 1, column 0, as the tree would emit it on a double
    // click.
    emit dialog->list->itemDoubleClicked(dialog->list->topLevelItem(1), 0);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->chosenRow(), 1);

    const auto cancelled = dialogOf();
    cancelled->list->setCurrentItem(cancelled->list->topLevelItem(0));
    // Cancel rejects even though row 0 is current.
    cancelled->cancelButton->click();
    QCOMPARE(cancelled->result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestSearchListDialog)
#include "tst_searchlistdialog.moc"
