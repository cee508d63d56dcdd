// The main window as it opens, offscreen: every control at its place with its text and font, the window,
// the focus order and the ticker area.

#include "mainwindowfixture.h"
#include "widgets/fonts.h"
#include "windows/newsticker.h"

#include <QFontInfo>
#include <QLineEdit>

#include <cmath>

class TestMainWindowLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controlsAtStart_data();
    void controlsAtStart();
    void windowAtStart();
    void focusOrder();
    void frameRateShowsWhole_data();
    void frameRateShowsWhole();
    void frameRateNeighboursKeepApart();
    void tickerDrawnOnlyInItsArea();
    void cueRowsShowTheWholeFont();
    void tickerSharpOnScaledScreen();
};

void TestMainWindowLayout::initTestCase()
{
    // Windows of one test are closed while the next runs; none of that may end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    // As at start-up: the pixel layout is made for the bundled faces.
    QVERIFY(tarvello::LoadBundledFonts());
}

void TestMainWindowLayout::controlsAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>(
        "geometry"); // width/height 0: sized to its text; left -1: frameRateNeighboursKeepApart
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("listingCountLabel")
        << "listingCountLabel" << QRect(348, 13, 0, 0) << "Anzahl Titel: 0" << 13 << true;
    QTest::newRow("openLabel") << "openLabel" << QRect(472, 10, 0, 0) << "Eingang EDL Datei" << 16 << true;
    QTest::newRow("openButton") << "openButton" << QRect(679, 4, 117, 30) << "\u00D6ffnen EDL" << 13 << true;
    QTest::newRow("listingBox") << "listingBox" << QRect(6, 40, 850, 250) << "" << 11 << true;
    QTest::newRow("filmLabel") << "filmLabel" << QRect(8, 298, 0, 0) << "Film:" << 16 << true;
    QTest::newRow("frameRateBox") << "frameRateBox" << QRect(47, 298, 0, 0) << "25" << 11 << true;
    QTest::newRow("fpsLabel") << "fpsLabel" << QRect(-1, 298, 0, 0) << "fps" << 16 << true;
    QTest::newRow("frameModeLabel") << "frameModeLabel" << QRect(-1, 298, 0, 0) << "Ohne frames" << 16
                                    << true;
    QTest::newRow("frameModeCheck") << "frameModeCheck" << QRect(-1, 298, 0, 0) << "00:00" << 13 << true;
    QTest::newRow("cueCountLabel") << "cueCountLabel" << QRect(348, 299, 0, 0) << "Anzahl Titel: 0" << 13
                                   << true;
    QTest::newRow("computeLabel") << "computeLabel" << QRect(472, 296, 0, 0) << "Rechnen TC Code" << 16
                                  << true;
    QTest::newRow("computeButton") << "computeButton" << QRect(679, 291, 117, 30) << "Rechnen TC" << 13
                                   << false;
    QTest::newRow("cueView") << "cueView" << QRect(6, 327, 850, 250) << "" << 11 << true;
    QTest::newRow("htmlButton") << "htmlButton" << QRect(14, 583, 166, 30) << "Speichern als HTML" << 13
                                << false;
    QTest::newRow("exportLabel") << "exportLabel" << QRect(211, 586, 0, 0) << "Ausgang ZOVE VB" << 16 << true;
    QTest::newRow("textButton") << "textButton" << QRect(404, 583, 160, 30) << "Speichern als Text" << 13
                                << false;
    QTest::newRow("spreadsheetButton")
        << "spreadsheetButton" << QRect(602, 583, 194, 30) << "Nach Excel exportieren" << 13 << false;
    QTest::newRow("logo") << "logo" << QRect(14, 4, 274, 35) << "" << -1 << true;
}

void TestMainWindowLayout::controlsAtStart()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, enabled);

    Fixture f;
    const QHash<QString, QWidget *> controls{
        {"listingCountLabel", f.form.listingCountLabel},
        {"openLabel", f.form.openLabel},
        {"openButton", f.form.openButton},
        {"listingBox", f.form.listingBox},
        {"filmLabel", f.form.filmLabel},
        {"frameRateBox", f.form.frameRateBox},
        {"fpsLabel", f.form.fpsLabel},
        {"frameModeLabel", f.form.frameModeLabel},
        {"frameModeCheck", f.form.frameModeCheck},
        {"cueCountLabel", f.form.cueCountLabel},
        {"computeLabel", f.form.computeLabel},
        {"computeButton", f.form.computeButton},
        {"cueView", f.form.cueView},
        {"htmlButton", f.form.htmlButton},
        {"exportLabel", f.form.exportLabel},
        {"textButton", f.form.textButton},
        {"spreadsheetButton", f.form.spreadsheetButton},
        {"logo", f.form.logo},
    };
    QWidget *w = controls.value(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), f.form.workPanel);
    if (geometry.left() >= 0)
        QCOMPARE(w->pos(), geometry.topLeft());
    else
        QCOMPARE(w->y(), geometry.top());
    if (!geometry.size().isEmpty())
        QCOMPARE(w->size(), geometry.size());
    if (pixelSize > 0) {
        QCOMPARE(w->font().pixelSize(), pixelSize);
        QCOMPARE(QFontInfo(w->font()).family(), tarvello::kSansFamily);
    }
    QCOMPARE(w->isEnabled(), enabled);

    if (auto *label = qobject_cast<QLabel *>(w); label && name != "logo")
        QCOMPARE(label->text(), text);
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->font().bold());
        QVERIFY(!button->icon().isNull());
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->toPlainText(), text);
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->currentText(), text);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, QStringList({"24", "25", "30", "50", "60"}));
    }
    if (auto *check = qobject_cast<QCheckBox *>(w)) {
        QCOMPARE(check->text(), text);
        QVERIFY(check->isChecked());
    }
    if (auto *view = qobject_cast<QTreeView *>(w)) {
        QCOMPARE(view->model()->rowCount(), 0);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!view->rootIsDecorated());
        QStringList captions;
        QList<int> widths;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            captions << view->model()->headerData(c, Qt::Horizontal).toString();
            widths << view->header()->sectionSize(c);
        }
        QCOMPARE(captions, QStringList({"In", "Out", "L\u00E4nge", "Music Titles"}));
        QCOMPARE(widths, QList<int>({80, 80, 80, 600}));
    }
    if (name == "logo") {
        QVERIFY(!f.form.logo->pixmap().isNull());
        QCOMPARE(f.form.logo->cursor().shape(), Qt::PointingHandCursor);
    }
}

void TestMainWindowLayout::frameRateShowsWhole_data()
{
    QTest::addColumn<QString>("rate");
    Fixture f;
    for (int i = 0; i < f.form.frameRateBox->count(); ++i)
        QTest::newRow(qPrintable(u"listed "_qs + f.form.frameRateBox->itemText(i)))
            << f.form.frameRateBox->itemText(i);
    QTest::newRow("typed 29,97") << "29,97";
    QTest::newRow("typed 59,94") << "59,94";
    QTest::newRow("typed 23.98") << "23.98";
}

// A rate in the box shows whole in the window's own font: with the cursor at its end the field shows
// exactly what it shows with the cursor at its start, so nothing was scrolled out of sight.
void TestMainWindowLayout::frameRateShowsWhole()
{
    QFETCH(QString, rate);
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QComboBox *box = f.form.frameRateBox;
    QCOMPARE(QFontInfo(box->font()).family(), tarvello::kSansFamily);
    box->setEditText(rate);
    QLineEdit *edit = box->lineEdit();
    QVERIFY(edit);
    QCOMPARE(edit->font(), box->font());
    QCOMPARE(box->height(), 21);
    edit->setCursorPosition(0);
    const QImage atStart = edit->grab().toImage();
    edit->end(false);
    const QImage atEnd = edit->grab().toImage();
    QVERIFY2(atStart == atEnd, qPrintable(u"\""_qs + rate + u"\" is scrolled in a field of "_qs +
                                          QString::number(edit->width())));
    // The field's text area (2 pixels either side) holds the text and the cursor after it.
    QVERIFY(std::ceil(QFontMetricsF(edit->font()).horizontalAdvance(rate)) + 1 <= edit->width() - 4);
}

// The wider box pushes its neighbours along, none onto another: "fps" keeps its distance from the box,
// the labels and the check box stay apart, and the check box holds its longer caption before the count.
void TestMainWindowLayout::frameRateNeighboursKeepApart()
{
    Fixture f;
    MainWindow &form = f.form;
    const auto gap = [](QWidget *left, QWidget *right) {
        return right->x() - (left->geometry().right() + 1);
    };
    QVERIFY(gap(form.filmLabel, form.frameRateBox) >= 0);
    QCOMPARE(gap(form.frameRateBox, form.fpsLabel), 7);
    QVERIFY(gap(form.fpsLabel, form.frameModeLabel) >= 8);
    QVERIFY(gap(form.frameModeLabel, form.frameModeCheck) >= 8);
    QVERIFY(gap(form.frameModeCheck, form.cueCountLabel) >= 3);
    form.frameModeCheck->click(); // the frames mode: its longer caption
    QCOMPARE(form.frameModeCheck->text(), u"00:00:00:00"_qs);
    QVERIFY(form.frameModeCheck->sizeHint().width() <= form.frameModeCheck->width());
    QVERIFY(QFontMetrics(form.frameModeLabel->font()).horizontalAdvance(form.frameModeLabel->text()) <=
            form.frameModeLabel->width());
}

void TestMainWindowLayout::windowAtStart()
{
    Fixture f;
    MainWindow &form = f.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarvello v.3.4"));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.workPanel->size(), QSize(863, 622));

    // Fixed size, no maximise button; a request to maximise leaves the size alone.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    const QSize fixed = form.size();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(!form.isMaximized());
    QTRY_COMPARE(form.size(), fixed);
    QCOMPARE(form.workPanel->geometry().size(), QSize(863, 622));

    // Status bar below the panel, four panels, the ticker area where the ticker draws.
    StatusBar *bar = form.panelBar;
    QCOMPARE(form.statusBar(), bar);
    QCOMPARE(bar->height(), 20);
    QCOMPARE(bar->geometry().top(), form.workPanel->geometry().bottom() + 1);
    QVERIFY(!bar->isSizeGripEnabled());
    QCOMPARE(bar->panelCount(), 4);
    QCOMPARE(bar->panelRect(0), QRect(0, 0, 80, 20));
    QCOMPARE(bar->panelRect(1), QRect(80, 0, 80, 20));
    QCOMPARE(bar->panelRect(2), QRect(160, 0, 465, 20));
    QCOMPARE(bar->panelRect(3).left(), 625);
    QVERIFY(bar->panelRect(3).width() >= 45);
    QCOMPARE(StatusBar::tickerArea(), QRect(163, 3, 461, 16));
    QCOMPARE(bar->panelText(3), QStringLiteral("Version 3.4"));
    // Once shown, the clock fills panels 0 and 1; the ticker draws into panel 2, whose text stays empty.
    QTRY_VERIFY(!bar->panelText(0).isEmpty() && !bar->panelText(1).isEmpty());
    QVERIFY(bar->panelText(2).isEmpty());

    // The menu "Menü" and its ten items.
    QCOMPARE(form.mainMenu->title(), QStringLiteral("Men\u00FC"));
    QStringList captions;
    for (QAction *a : form.mainMenu->actions()) {
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(a->icon().isNull(), a->isSeparator());
    }
    QCOMPARE(captions, QStringList({"     Hilfe", "     Garantie", "     Kontakten", "     Software Update",
                                    "     \u00DCber Tarvello", "     Pr\u00FCfbericht", "     Musikfolge",
                                    "     Zeitleiste \u00F6ffnen \u2026", "-", "     Beenden"}));

    // The timer waits for the window to be shown; showing starts it.
    QCOMPARE(form.tickTimer->interval(), 25);
    MainWindow hidden(f.prompts);
    QVERIFY(!hidden.tickTimer->isActive());
    QVERIFY(form.tickTimer->isActive());
}

void TestMainWindowLayout::focusOrder()
{
    Fixture f;
    MainWindow &form = f.form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.openButton);

    const QList<QWidget *> expected{form.listingBox,     form.computeButton,     form.frameRateBox,
                                    form.frameModeCheck, form.cueView,           form.htmlButton,
                                    form.textButton,     form.spreadsheetButton, form.openButton};
    // Disabled buttons take no focus; enable them so the whole order shows.
    for (QPushButton *b : {form.computeButton, form.htmlButton, form.textButton, form.spreadsheetButton})
        b->setEnabled(true);
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // A compound control (the combo box's edit field) counts as its control.
        while (focus && focus->parentWidget() != form.workPanel)
            focus = focus->parentWidget();
        QCOMPARE(focus, next);
    }
}

void TestMainWindowLayout::tickerDrawnOnlyInItsArea()
{
    StatusBar bar;
    bar.resize(863, 20);
    QImage ticker(465, 20, QImage::Format_RGB32);
    ticker.fill(Qt::red);
    bar.drawTicker(ticker);
    const QImage shot = bar.grab().toImage();
    const QRect area = StatusBar::tickerArea();
    QCOMPARE(shot.pixelColor(area.topLeft()), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(area.bottomRight()), QColor(Qt::red));
    for (const QPoint outside : {area.topLeft() - QPoint(1, 0), area.bottomRight() + QPoint(1, 0),
                                 area.bottomRight() + QPoint(0, 1), area.topLeft() - QPoint(0, 1)})
        QVERIFY2(shot.pixelColor(outside) != QColor(Qt::red),
                 qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
}

// On a screen scaled by 2 the ticker is drawn from a picture of twice the pixels, pixel for pixel:
// a pattern of single device pixels arrives unchanged, neither stretched nor blurred.
void TestMainWindowLayout::tickerSharpOnScaledScreen()
{
    tarvello::NewsTicker news;
    news.setText(QStringLiteral("Tarvello"));
    const QImage picture = news.tick(Qt::white, Qt::black, 2.0);
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.size(), StatusBar::tickerArea().size() * 2);

    StatusBar bar;
    bar.resize(863, 20);
    QImage ticker(StatusBar::tickerArea().size() * 2, QImage::Format_RGB32);
    for (int y = 0; y < ticker.height(); ++y)
        for (int x = 0; x < ticker.width(); ++x)
            ticker.setPixelColor(x, y, (x + y) % 2 ? Qt::black : Qt::white);
    ticker.setDevicePixelRatio(2.0);
    bar.drawTicker(ticker);
    QImage shot(bar.size() * 2, QImage::Format_RGB32);
    shot.setDevicePixelRatio(2.0);
    bar.render(&shot);
    const QPoint origin = StatusBar::tickerArea().topLeft() * 2;
    for (int y = 0; y < ticker.height(); y += 7)
        for (int x = 0; x < ticker.width(); x += 13)
            QCOMPARE(shot.pixelColor(origin + QPoint(x, y)), ticker.pixelColor(x, y));
}

// The grid line at the bottom of each row must not cover the lowest pixels of the text (underscores,
// commas, descenders): a row is at least the font's full height plus the line and one pixel.
void TestMainWindowLayout::cueRowsShowTheWholeFont()
{
    Fixture f;
    f.open(QStringLiteral(TARVELLO_TEST_DATA "/underscore-titles.edl"));
    f.form.computeCueTable();
    QCOMPARE(f.form.cueTable().rowCount(), 2);
    const QFontMetrics metrics(f.form.cueView->font());
    for (int row = 0; row < 2; ++row) {
        const int height = f.form.cueView->visualRect(f.form.cueTable().index(row, 3)).height();
        QVERIFY2(
            height >= metrics.height() + 2,
            qPrintable(
                QStringLiteral("row %1 is %2 pixels, font %3").arg(row).arg(height).arg(metrics.height())));
    }
}

QTEST_MAIN(TestMainWindowLayout)
#include "tst_mainwindowlayout.moc"
