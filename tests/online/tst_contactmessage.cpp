/*
 * Tests the contact-message text helpers. BuildContactMessage puts e-mail, subject and text into a
 * fixed layout. ContactMessageFileText turns every line break (CR, LF or CR LF) into CR LF and
 * gives non-empty text a final break. ContactMessageBytes encodes the result as Windows-1252 with
 * best fit.
 */
#include "online/contactmessage.h"

#include <QTest>

using namespace tarvello;

class TestContactMessage : public QObject
{
    Q_OBJECT

private slots:
    void message()
    {
        QCOMPARE(
            BuildContactMessage(u"a@b.de"_qs, u"Hallo"_qs, u"Zeile 1\r\nZeile 2"_qs),
            u"\r\n\r\n\r\nNeu Nachrichten:\r\nEmail: a@b.de:\r\nBetref:  Hallo:\r\n\r\n Text:  Zeile 1\r\nZeile 2"_qs);
    }

    void fileText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");

        QTest::newRow("no final break gets one") << u"a"_qs << u"a\r\n"_qs;
        QTest::newRow("final CR LF kept as is") << u"a\r\n"_qs << u"a\r\n"_qs;
        QTest::newRow("bare LF") << u"a\nb"_qs << u"a\r\nb\r\n"_qs;
        QTest::newRow("bare CR") << u"a\rb"_qs << u"a\r\nb\r\n"_qs;
        // Only CR followed by LF forms a single break, so LF then CR gives two breaks.
        QTest::newRow("LF CR is two breaks") << u"a\n\rb"_qs << u"a\r\n\r\nb\r\n"_qs;
        QTest::newRow("final bare LF") << u"a\n"_qs << u"a\r\n"_qs;
        QTest::newRow("leading empty lines") << u"\r\n\r\nx"_qs << u"\r\n\r\nx\r\n"_qs;
        // Empty input stays empty: it gets no final break.
        QTest::newRow("empty") << QString() << QString();
    }

    void fileText()
    {
        QFETCH(QString, text);
        QFETCH(QString, file);
        QCOMPARE(ContactMessageFileText(text), file);
    }

    // Characters outside the code page take their best-fit counterpart, such as the fullwidth A
    // becoming a plain A; the arrow has none and becomes '?'.
    void bytes()
    {
        // Windows-1252 with best fit, CR LF line ends, no byte-order mark.
        QCOMPARE(ContactMessageBytes(u"Grüße €\nＡ→x"_qs), QByteArray("Gr\xfc\xdf"
                                                                      "e \x80\r\nA?x\r\n"));
    }
};

QTEST_APPLESS_MAIN(TestContactMessage)
#include "tst_contactmessage.moc"
