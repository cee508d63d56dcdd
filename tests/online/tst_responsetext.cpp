/*
 * Checks the online code's text decoding and small parsers against fixed inputs, with no network
 * involved. decode and newsText are data-driven: each row gives a body, a Content-Type value and
 * the exact QString expected, so each row pins one rule for choosing a charset. versionOrder
 * checks OrdinalCompare against "3.4.0" with the arguments both ways round. ftpAccountFile and
 * environmentOverridesEndpoints cover the account-file parser and the way the environment
 * overrides Endpoints.
 */
#include "online/endpoints.h"
#include "online/responsetext.h"

#include <QTest>

using namespace tarvello;

class TestResponseText : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");

        // The same letters ü and ß appear here as UTF-8 (two bytes each) and as Latin-1 (one byte
        // each), so the expected text shows which decoding was chosen. For example, the UTF-8
        // bytes read as Latin-1 give "GrÃ¼Ã" followed by U+009F.
        const QByteArray umlautUtf8 = "Gr\xc3\xbc\xc3\x9f";
        const QByteArray umlautLatin1 = "Gr\xfc\xdf";
        QTest::newRow("charset utf-8") << umlautUtf8 << QByteArray("text/plain; charset=utf-8") << u"Grüß"_qs;
        QTest::newRow("charset quoted, upper case")
            << umlautUtf8 << QByteArray("text/plain;CHARSET=\"UTF-8\"") << u"Grüß"_qs;
        QTest::newRow("charset iso-8859-1")
            << umlautLatin1 << QByteArray("text/plain; charset=ISO-8859-1") << u"Grüß"_qs;
        // Windows-1252 differs from Latin-1 only in 0x80–0x9F. Here 0x80 must become the euro sign
        // and 0x93/0x94 curly quotes, not C1 control characters.
        QTest::newRow("charset windows-1252 euro")
            << QByteArray("\x80 \x93x\x94") << QByteArray("text/plain; charset=windows-1252") << u"€ “x”"_qs;
        QTest::newRow("text without charset is latin-1")
            << umlautUtf8 << QByteArray("text/plain") << u"GrÃ¼Ã\u009f"_qs;
        QTest::newRow("text/html without charset is latin-1")
            << umlautLatin1 << QByteArray("text/html") << u"Grüß"_qs;
        // With the us-ascii default, every byte above 0x7F becomes U+FFFD, so the two Latin-1
        // bytes give two replacement characters.
        QTest::newRow("text/xml is us-ascii")
            << umlautLatin1 << QByteArray("text/xml") << u"Gr\ufffd\ufffd"_qs;
        QTest::newRow("text/...+xml is us-ascii")
            << umlautLatin1 << QByteArray("text/svg+xml") << u"Gr\ufffd\ufffd"_qs;
        QTest::newRow("xml-external-parsed-entity is us-ascii")
            << umlautLatin1 << QByteArray("text/xml-external-parsed-entity") << u"Gr\ufffd\ufffd"_qs;
        QTest::newRow("no content type is latin-1") << umlautLatin1 << QByteArray() << u"Grüß"_qs;
        QTest::newRow("octet-stream is latin-1")
            << umlautLatin1 << QByteArray("application/octet-stream") << u"Grüß"_qs;
        QTest::newRow("unknown charset falls back to latin-1")
            << umlautLatin1 << QByteArray("text/plain; charset=x-nonsense") << u"Grüß"_qs;
        // The body comes back byte for byte, including the leading blank and the CR LF; any
        // trimming is left to the caller.
        QTest::newRow("nothing trimmed")
            << QByteArray(" 3.4.0\r\n") << QByteArray("text/plain") << u" 3.4.0\r\n"_qs;
        QTest::newRow("empty body") << QByteArray() << QByteArray("text/plain; charset=utf-8") << QString();
    }

    void decode()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);
        QCOMPARE(DecodeResponseText(body, contentType), text);
    }

    // The news text honours an XML document's own encoding declaration where no charset is given.
    void newsText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");

        const QByteArray declUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>Gr\xc3\xbc\xc3\x9f";
        const QString declUtf8Text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>Grüß"_qs;
        QTest::newRow("application/xml declares utf-8")
            << declUtf8 << QByteArray("application/xml") << declUtf8Text;
        QTest::newRow("text/xml declares utf-8") << declUtf8 << QByteArray("text/xml") << declUtf8Text;
        QTest::newRow("+xml, single quotes, blanks around =")
            << QByteArray("<?xml version='1.0' encoding = 'utf-8' ?>\xc3\xbc")
            << QByteArray("application/rss+xml") << u"<?xml version='1.0' encoding = 'utf-8' ?>ü"_qs;
        QTest::newRow("declaration after a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + declUtf8 << QByteArray("application/xml") << declUtf8Text;
        // The header's iso-8859-1 decides here, although the declaration says UTF-8, so the bytes
        // FC DF read as ü and ß.
        QTest::newRow("header charset wins over the declaration")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>Gr\xfc\xdf")
            << QByteArray("text/xml; charset=iso-8859-1")
            << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>Grüß"_qs;
        QTest::newRow("xml without declaration is latin-1")
            << QByteArray("Gr\xfc\xdf") << QByteArray("text/xml") << u"Grüß"_qs;
        QTest::newRow("unknown declared encoding is latin-1")
            << QByteArray("<?xml encoding=\"x-nonsense\"?>\xfc") << QByteArray("application/xml")
            << u"<?xml encoding=\"x-nonsense\"?>ü"_qs;
        // The declaration is read only for XML types; with text/plain the UTF-8 bytes are read as
        // Latin-1 and come out garbled.
        QTest::newRow("declaration ignored for text/plain")
            << declUtf8 << QByteArray("text/plain")
            << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>GrÃ¼Ã\u009f"_qs;
    }

    void newsText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);
        QCOMPARE(DecodeNewsText(body, contentType), text);
    }

    void versionOrder_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<int>("sign");

        QTest::newRow("3.4.1 newer") << u"3.4.1"_qs << 1;
        QTest::newRow("equal") << u"3.4.0"_qs << 0;
        // The comparison goes by code unit, not by number: '1' (0x31) sorts before '4' (0x34), so
        // "3.10.0" counts as older.
        QTest::newRow("3.10.0 not newer (not numeric)") << u"3.10.0"_qs << -1;
        QTest::newRow("4 newer") << u"4"_qs << 1;
        // "3.4.0" is a prefix of this text, and the longer string counts as greater.
        QTest::newRow("trailing CR LF newer") << u"3.4.0\r\n"_qs << 1;
        QTest::newRow("empty older") << QString() << -1;
        QTest::newRow("prefix older") << u"3.4"_qs << -1;
        // Read as a signed 16-bit value, U+FFFF would be negative and sort below '0'; this row
        // expects it to sort above.
        QTest::newRow("code unit above 0x7FFF compares unsigned") << u"3.4.\uFFFF"_qs << 1;
    }

    void versionOrder()
    {
        QFETCH(QString, remote);
        QFETCH(int, sign);
        const int result = OrdinalCompare(remote, u"3.4.0"_qs);
        // Only the sign is compared: any positive result maps to 1 and any negative one to -1.
        QCOMPARE((result > 0) - (result < 0), sign);
        // Swapping the arguments must flip the sign, so the negated reverse comparison is positive
        // exactly when the row expects "newer".
        QCOMPARE(-OrdinalCompare(u"3.4.0"_qs, remote) > 0, sign > 0);
    }

    void ftpAccountFile()
    {
        QString user, password;
        // The input mixes a comment, a blank line, blanks around '=', a trailing blank and an
        // unknown key. The expected values show that blanks are trimmed and "other" is ignored.
        ParseFtpAccountFile("# contact account\n\nuser = abc12345\npassword=Xy7Zq9Ab \nother=1\n", user,
                            password);
        QCOMPARE(user, u"abc12345"_qs);
        QCOMPARE(password, u"Xy7Zq9Ab"_qs);
    }

    void environmentOverridesEndpoints()
    {
        // These variables stay set in the process environment for every later test; the news URL
        // is only compared as a string, never fetched.
        qputenv("TARVELLO_NEWS_URL", "http://127.0.0.1:1/n");
        qputenv("TARVELLO_FTP_USER", "");
        qputenv("TARVELLO_FTP_PASSWORD", "");
        const Endpoints e = Endpoints::fromEnvironment();
        QCOMPARE(e.newsUrl, u"http://127.0.0.1:1/n"_qs);
        QVERIFY(!e.hasFtpAccount()); // set but empty: no account, and no file is consulted
        QVERIFY(Endpoints::builtIn().newsUrl.endsWith(u"/Tarvello/info.txt"_qs));
        QVERIFY(Endpoints::builtIn().versionUrl.endsWith(u"/Tarvello/ver.txt"_qs));
        QVERIFY(Endpoints::builtIn().updateUrl.endsWith(u"/Tarvello/update/Update.rar"_qs));
    }
};

// No QCoreApplication is created, so nothing tested here may need an event loop.
QTEST_APPLESS_MAIN(TestResponseText)
#include "tst_responsetext.moc"
