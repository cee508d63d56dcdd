// The cue table of the cue-sheet window with long titles: the title column takes the width the others
// leave, number and title stay in sight while the table scrolls right, and the whole title is the
// cell's tool tip.

#include "check/edlcheck.h"
#include "mainwindowfixture.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheettable.h"
#include "windows/cuesheetwindow.h"

#include <QScrollBar>
#include <QStandardItemModel>

namespace {

const QString kLongClip = QStringLiteral("SFP CD296 ELIMINATION CHALLENGE UNDERSCORE FULL MIX 120BPM.WAV");

int widthOfColumns(const QTableView &view)
{
    int width = 0;
    for (int column = 0; column < view.model()->columnCount(); ++column)
        width += view.columnWidth(column);
    return width;
}

} // namespace

class TestCueSheetTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titleTakesTheFreeWidth();
    void numberAndTitleStayWhenScrolledRight();
};

void TestCueSheetTable::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
}

// Wide enough, the title column fills the table; narrower, it keeps its least width and the table scrolls.
void TestCueSheetTable::titleTakesTheFreeWidth()
{
    QStandardItemModel model(3, 6);
    FrozenColumnsTable table(&model, 2, 1);
    for (int column = 0; column < 6; ++column)
        table.setColumnWidthOf(column, 100);
    table.resize(1200, 300);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QCOMPARE(widthOfColumns(table), table.viewport()->width());
    QVERIFY(table.columnWidth(1) > 100);
    QCOMPARE(table.horizontalScrollBar()->maximum(), 0);

    table.resize(300, 300);
    QTRY_COMPARE(table.columnWidth(1), 100);
    QVERIFY(table.horizontalScrollBar()->maximum() > 0);
}

// Scrolled to the far right, the table shows the last columns while its frozen view still shows number
// and title of the same rows; a cue chosen there is the table's current cue. The tool tip holds the whole
// title.
void TestCueSheetTable::numberAndTitleStayWhenScrolledRight()
{
    QTemporaryDir dir;
    const QString edl =
        writeFile(dir, "reel.edl",
                  "001  S1  A1  C  00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r\n* FROM CLIP NAME:  " +
                      kLongClip.toUtf8() + "\r\n");
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, dir.filePath("works.sqlite"));
    window.showSheet(tarvello::CheckEdlFiles({edl}, QStringLiteral("25"), true, QLocale::c()), {edl});
    window.resize(900, 600);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QModelIndex title = window.cueModel->index(0, CueSheetModel::Title);
    QVERIFY2(title.data(Qt::ToolTipRole)
                 .toString()
                 .contains(QStringLiteral("ELIMINATION CHALLENGE UNDERSCORE FULL MIX")),
             qPrintable(title.data(Qt::ToolTipRole).toString()));

    auto *table = qobject_cast<FrozenColumnsTable *>(window.cueView);
    QVERIFY(table);
    QTableView *frozen = table->frozenView();
    QCOMPARE(frozen->model(), window.cueModel);
    for (int column = 0; column < CueSheetModel::ColumnCount; ++column)
        QCOMPARE(frozen->isColumnHidden(column), column > CueSheetModel::Title);

    QScrollBar *scroll = table->horizontalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum());
    QVERIFY(table->columnAt(0) > CueSheetModel::Title); // the table itself scrolled past them
    QVERIFY(frozen->isVisible());
    QCOMPARE(frozen->columnAt(0), int(CueSheetModel::Number));
    QCOMPARE(frozen->columnAt(frozen->columnWidth(CueSheetModel::Number)), int(CueSheetModel::Title));

    frozen->setCurrentIndex(frozen->model()->index(0, CueSheetModel::Title));
    QCOMPARE(window.cueView->currentIndex().row(), 0);
    QCOMPARE(window.selectedClip(), kLongClip);
}

QTEST_MAIN(TestCueSheetTable)
#include "tst_cuesheettable.moc"
