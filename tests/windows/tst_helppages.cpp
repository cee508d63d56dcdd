// The help's contents: after "EDL Settings", pages on the check report, the cue sheet and opening
// timelines, each a text with the pictures of the window it explains.

#include "widgets/fonts.h"
#include "widgets/iconlist.h"
#include "windows/helpwindow.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

class TestHelpPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(tarvello::LoadBundledFonts()); }

    void contentsListsThePages()
    {
        IconList icons;
        HelpWindow help(icons);
        QStringList captions;
        for (int i = 0; i < help.pages->count(); ++i)
            captions << help.pages->tabText(i);
        QCOMPARE(captions, (QStringList{u"EDL Settings"_qs, u"Pr\u00FCfbericht"_qs, u"Musikfolge"_qs,
                                        u"Zeitleiste \u00F6ffnen"_qs}));
        // It opens on the EDL settings; every caption can be read whole in the tab bar.
        help.show();
        QCOMPARE(help.pages->currentIndex(), 0);
        for (int i = 0; i < help.pages->count(); ++i)
            QVERIFY(help.pages->tabBar()->tabRect(i).right() < help.width());
    }

    void eachPageShowsItsPictures_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("mentions"); // a phrase of the page's text
        QTest::addColumn<QStringList>("pictures");
        QTest::newRow("Pr\u00FCfbericht")
            << 1 << u"Korrigierte Liste"_qs
            << QStringList{u":/help/checkreport-findings.png"_qs, u":/help/checkreport-corrected.png"_qs};
        QTest::newRow("Musikfolge") << 2 << u"Produktionsdokument"_qs
                                    << QStringList{u":/help/cuesheet.png"_qs};
        QTest::newRow("Zeitleiste \u00F6ffnen")
            << 3 << u"OpenTimelineIO"_qs
            << QStringList{u":/help/timeline-menu.png"_qs, u":/help/timeline-sheet.png"_qs};
    }

    // Choosing a page in the contents shows its text and, scrolled to, each of its pictures whole
    // within the page's width.
    void eachPageShowsItsPictures()
    {
        QFETCH(int, page);
        QFETCH(QString, mentions);
        QFETCH(QStringList, pictures);
        IconList icons;
        HelpWindow help(icons);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        help.pages->setCurrentIndex(page);
        auto *scroll = qobject_cast<QScrollArea *>(help.pages->currentWidget());
        QVERIFY(scroll);
        QString text;
        for (const QLabel *label : scroll->widget()->findChildren<QLabel *>())
            text += label->text();
        QVERIFY2(text.contains(mentions), qPrintable(text.left(200)));

        QStringList shown;
        for (QLabel *picture : scroll->widget()->findChildren<QLabel *>()) {
            if (picture->pixmap().isNull())
                continue;
            shown << picture->objectName();
            // A real picture, not a stand-in, that fits the page without a horizontal scroll bar.
            QVERIFY2(picture->pixmap().width() >= 150 && picture->pixmap().height() >= 100,
                     qPrintable(picture->objectName()));
            QVERIFY(picture->pixmap().width() <= scroll->viewport()->width());
            scroll->ensureWidgetVisible(picture);
            QVERIFY(picture->isVisible());
            QVERIFY(!picture->visibleRegion().isEmpty());
        }
        QCOMPARE(shown, pictures);
    }
};

QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
