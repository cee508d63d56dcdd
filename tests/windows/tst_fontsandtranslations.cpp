// What makes the windows look and read the same on every machine: the fonts compiled into the program
// are the faces the windows get, whatever else is installed, and Qt's own dialogs and buttons speak German.

#include "widgets/fonts.h"
#include "widgets/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using tarvello::SansFont;
using tarvello::SerifFont;

class TestFontsAndTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fontsResolveToBundledFaces_data();
    void fontsResolveToBundledFaces();

    void stockTextsAreGerman_data();
    void stockTextsAreGerman();
};

void TestFontsAndTranslations::initTestCase()
{
    QVERIFY(tarvello::LoadBundledFonts());
    QVERIFY(InstallQtGermanTranslations());
    QVERIFY(InstallQtGermanTranslations()); // a second call keeps the one translator
}

void TestFontsAndTranslations::fontsResolveToBundledFaces_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");

    QTest::newRow("dialog font") << SansFont(11) << tarvello::kSansFamily << false;
    QTest::newRow("bold button caption") << SansFont(13, true) << tarvello::kSansFamily << true;
    QTest::newRow("warranty terms") << SerifFont(19) << tarvello::kSerifFamily << false;
}

void TestFontsAndTranslations::fontsResolveToBundledFaces()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QFETCH(bool, bold);

    // The font database hands out the requested family itself, not a look-alike found by substitution.
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(info.bold(), bold);
    QVERIFY(info.exactMatch());
}

void TestFontsAndTranslations::stockTextsAreGerman_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");

    QTest::newRow("message box Cancel") << "messagebox-cancel" << QStringLiteral("Abbrechen");
    QTest::newRow("message box Yes") << "messagebox-yes" << QStringLiteral("&Ja");
    QTest::newRow("button box Open") << "buttonbox-open" << QStringLiteral("\u00D6ffnen");
    QTest::newRow("file dialog file name") << "filedialog-name" << QStringLiteral("Datei&name:");
    QTest::newRow("file dialog file type") << "filedialog-type" << QStringLiteral("Dateien des Typs:");
}

void TestFontsAndTranslations::stockTextsAreGerman()
{
    QFETCH(QString, where);
    QFETCH(QString, text);

    QString shown;
    if (where.startsWith(u"messagebox")) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Tarvello"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::Cancel);
        shown = box.button(where.endsWith(u"yes") ? QMessageBox::Yes : QMessageBox::Cancel)->text();
    } else if (where == u"buttonbox-open") {
        QDialogButtonBox box(QDialogButtonBox::Open);
        shown = box.button(QDialogButtonBox::Open)->text();
    } else {
        // Qt's own file dialog, as on a desktop without a platform dialog.
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto *label = dialog.findChild<QLabel *>(
            where.endsWith(u"name") ? QStringLiteral("fileNameLabel") : QStringLiteral("fileTypeLabel"));
        QVERIFY(label);
        shown = label->text();
    }
    QCOMPARE(shown, text);
}

QTEST_MAIN(TestFontsAndTranslations)
#include "tst_fontsandtranslations.moc"
