// Timeline files of an unexpected shape, encoding or size: read when they are a timeline after all, else
// refused with the file named and what is wrong.

#include "base/errors.h"
#include "common/errorof.h"
#include "common/testfiles.h"
#include "timeline/timelinefile.h"
#include "timeline/timelinelimits.h"

#include <QStringEncoder>
#include <QTest>

#include <functional>

using namespace tarvello;

namespace {

// Fixture directory: readAll and ReadTimelineFile both take their files from here.
const QString kData = QStringLiteral(TARVELLO_TEST_DATA "/timelines/");
// Only a name: each OpenTimelineIO test hands it to ReadTimelineBytes beside bytes it builds
// itself, and every error message is expected to quote it.
const QString kFile = QStringLiteral("/cuts/reel1.otio");

// "A1 Theme.wav 0-48": track, title and record range of each use.
QStringList describeUses(const MusicTimeline &timeline)
{
    // Unlike the helper in the choice tests there is no kind letter, and uses keep the reader's
    // order, so every comparison of these lists depends on order.
    QStringList uses;
    for (const MusicUse &use : timeline.uses)
        uses.append(QStringLiteral("%1 %2 %3-%4")
                        .arg(use.track, use.workName)
                        .arg(use.record.in)
                        .arg(use.record.out));
    return uses;
}

// Re-encodes UTF-8 text as UTF-16 in the given byte order, so the reader has to tell the encoding
// from the bytes rather than from plain ASCII.
QByteArray utf16(const QByteArray &utf8, QStringEncoder::Encoding encoding)
{
    // WriteBom puts a byte-order mark before the text, as a UTF-16 file written by an editor would
    // carry.
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

/// An xmeml file whose clip item carries `attributes` attributes (a0="" a1="" ...) after `before`.
QByteArray xmemlWithAttributes(int attributes, const QByteArray &before = {})
{
    // The id already counts as one attribute, so the element holds attributes + 1:
    // xmemlWithAttributes(kMaxXmlAttributes) is one past the bound, kMaxXmlAttributes - 1 lands
    // exactly on it.
    QByteArray tag = "<clipitem id=\"c\"";
    for (int i = 0; i < attributes; ++i)
        tag += " a" + QByteArray::number(i) + "=\"\"";
    return "<?xml version=\"1.0\"?>\n<xmeml>" + before +
           "\n<sequence><rate><timebase>25</timebase></rate><media>"
           "<audio><track>" +
           tag +
           "><name>Theme.wav</name><start>0</start><end>50</end></clipitem></track>"
           "</audio></media></sequence></xmeml>";
}

} // namespace

// Each _data slot fills a table and Qt Test runs the slot of the same name once per row, with
// QFETCH and QTEST reading that row's columns.
class TestTimelineInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // JSON that is no timeline's shape is refused instead of read as a timeline without music.
    void refusesOtioOfWrongShape_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("reason");
        // An unfinished Timeline object: each row appends the rest, so only the part after it
        // differs.
        const QByteArray head = "{\"OTIO_SCHEMA\": \"Timeline.1\", ";
        QTest::newRow("tracks a number") << head + "\"tracks\": 5}"
                                         << "\"tracks\" ist kein Objekt";
        QTest::newRow("tracks a list") << head + "\"tracks\": []}"
                                       << "\"tracks\" ist kein Objekt";
        // A missing key gets its own reason, apart from a key of the wrong type.
        QTest::newRow("no tracks") << head + "\"name\": \"x\"}"
                                   << "\"tracks\" fehlt";
        // A tracks object is refused by its schema alone when that schema is not Stack.1.
        QTest::newRow("tracks no stack") << head + "\"tracks\": {\"OTIO_SCHEMA\": \"Clip.1\"}}"
                                         << "kein Stapel";
        QTest::newRow("children a number")
            << head + "\"tracks\": {\"OTIO_SCHEMA\": \"Stack.1\", \"children\": 5}}"
            << "\"children\" ist keine Liste";
        QTest::newRow("children a text")
            << head + "\"tracks\": {\"OTIO_SCHEMA\": \"Stack.1\", \"children\": \"x\"}}"
            << "\"children\" ist keine Liste";
        // The list check holds one level down as well, for a track inside the stack.
        QTest::newRow("a track's children a number")
            << head +
                   "\"tracks\": {\"OTIO_SCHEMA\": \"Stack.1\", \"children\": [{\"OTIO_SCHEMA\": \"Track.1\", "
                   "\"kind\": \"Audio\", \"children\": 5}]}}"
            << "\"children\" ist keine Liste";
        QTest::newRow("a child no object")
            << head + "\"tracks\": {\"OTIO_SCHEMA\": \"Stack.1\", \"children\": [7]}}"
            << "kein Objekt";
        // \xFC on its own is no valid UTF-8 sequence, so the file is refused rather than read with
        // a garbled name.
        QTest::newRow("Latin-1 text")
            << head + "\"name\": \"K\xFCste\", \"tracks\": {\"OTIO_SCHEMA\": \"Stack.1\", \"children\": []}}"
            << "nicht in UTF-8";
    }
    void refusesOtioOfWrongShape()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, reason);
        // errorOf yields "(no error)" when nothing is thrown, as the encoding test below relies
        // on, so a row that is read instead of refused fails both checks.
        const QString message = errorOf([&] { ReadTimelineBytes(kFile, json); });
        QVERIFY2(message.startsWith(QStringLiteral("Zeitleiste \"%1\"").arg(kFile)), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
    }

    // An OpenTimelineIO error names its line, and the clip where it is about one, as the XML readers do.
    void otioErrorsNameLineAndClip_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("what");
        const QByteArray head =
            "{\"OTIO_SCHEMA\": \"Timeline.1\",\n\"tracks\": {\"OTIO_SCHEMA\": \"Stack.1\", "
            "\"children\": [\n{\"OTIO_SCHEMA\": \"Track.1\", \"kind\": \"Audio\", "
            "\"children\": [\n";
        const QByteArray tail = "\n]}]}}\n";
        QTest::newRow("malformed json: the line, not the byte")
            << head + "{\"OTIO_SCHEMA\": \"Clip.1\"\n\"name\": \"Song.wav\"}" + tail
            << "Zeile 5: kein gültiges JSON (',' erwartet)";
        QTest::newRow("rate 0 in a clip's range")
            << head +
                   "{\"OTIO_SCHEMA\": \"Clip.1\", \"name\": \"Song.wav\",\n\"source_range\": "
                   "{\"duration\":\n{\"rate\": 0, \"value\": 10}}}" +
                   tail
            << "Zeile 6: Clip \"Song.wav\": Zeitangabe mit ungültiger Rate 0";
        QTest::newRow("a clip beyond any edit, found when placed")
            << head +
                   "{\"OTIO_SCHEMA\": \"Stack.1\", \"source_range\": {\"duration\": {\"rate\": 25, "
                   "\"value\": 50}}, \"children\": [\n{\"OTIO_SCHEMA\": \"Clip.1\", \"name\": \"Long.wav\", "
                   "\"source_range\": {\"duration\": {\"rate\": 25, \"value\": 125000000}}}]}" +
                   tail
            << "Zeile 5: Clip \"Long.wav\": Zeitangabe außerhalb jedes Schnitts";
        // global_start_time belongs to no clip, so the message carries the line without a clip
        // name.
        QTest::newRow("a bad time outside any clip: the line alone")
            << QByteArray("{\"OTIO_SCHEMA\": \"Timeline.1\",\n\"global_start_time\": {\"rate\": -24, "
                          "\"value\": 0}}")
            << "Zeile 2: Zeitangabe mit ungültiger Rate -24";
        QTest::newRow("text after the end") << QByteArray("{\"OTIO_SCHEMA\": \"Timeline.1\"}\n\n x")
                                            << "Zeile 3: kein gültiges JSON (Text nach dem Ende)";
    }
    void otioErrorsNameLineAndClip()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, what);
        const QString message = errorOf([&] { ReadTimelineBytes(kFile, json); });
        // Compared whole: the prefix naming the file is fixed, and only the reason after the colon
        // varies.
        QCOMPARE(message, QStringLiteral("Zeitleiste \"%1\" kann nicht gelesen werden: %2").arg(kFile, what));
    }

    // An empty children list is an accepted shape and yields no uses, unlike the wrong shapes
    // above, which are errors.
    void emptyOtioStackIsATimelineWithoutClips()
    {
        const MusicTimeline timeline =
            ReadTimelineBytes(kFile, "{\"OTIO_SCHEMA\": \"Timeline.1\", \"tracks\": {\"OTIO_SCHEMA\": "
                                     "\"Stack.1\", \"children\": []}}");
        QVERIFY(timeline.uses.isEmpty());
    }

    // A byte-order mark, or UTF-16 with its mark, reads as the UTF-8 file does.
    void readsMarkedAndWideText_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("bytes");
        // The same fixtures are read as stored by the test slot, so each row's bytes are checked
        // against the plain file's result.
        const QByteArray otio = readAll(kData + "nested-stack.otio");
        QByteArray xml = readAll(kData + "premiere_example.xml");
        QTest::newRow("otio with UTF-8 mark") << "nested-stack.otio"
                                              << "\xEF\xBB\xBF" + otio;
        QTest::newRow("otio in UTF-16 LE") << "nested-stack.otio" << utf16(otio, QStringEncoder::Utf16LE);
        QTest::newRow("otio in UTF-16 BE") << "nested-stack.otio" << utf16(otio, QStringEncoder::Utf16BE);
        // The declaration is changed before re-encoding: UTF-16 text naming UTF-8 is refused, as
        // refusesEncodingsThatHideMarkup shows.
        xml.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
        QTest::newRow("xmeml in UTF-16 LE") << "premiere_example.xml" << utf16(xml, QStringEncoder::Utf16LE);
    }
    void readsMarkedAndWideText()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, bytes);
        // The expected list must not be empty, or two failed reads yielding nothing would pass as
        // equal.
        const QStringList expected = describeUses(ReadTimelineFile(kData + fixture));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(describeUses(ReadTimelineBytes(kData + fixture, bytes)), expected);
    }

    // Qt's reader takes time in the square of one element's attributes: beyond the bound the file is
    // refused before it is parsed. Before the bound, 200,000 attributes ran for minutes (ctest's timeout
    // guards this test).
    void refusesElementWithTooManyAttributes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The row from the comment above: 200,000 attributes, without the bound, took minutes.
        QTest::newRow("200,000 attributes") << xmemlWithAttributes(200'000);
        QTest::newRow("one past the bound") << xmemlWithAttributes(kMaxXmlAttributes);
        // The count must hold for UTF-16 bytes too, not only for single-byte text.
        QTest::newRow("in UTF-16") << utf16(xmemlWithAttributes(200'000), QStringEncoder::Utf16LE);
        // A ">" inside a quoted value must not end the tag for the counter; if it did, it would
        // count one attribute and let the file through.
        QTest::newRow("a value holding an angle bracket")
            << xmemlWithAttributes(200'000).replace("a0=\"\"", "a0=\">\"");
    }
    void refusesElementWithTooManyAttributes()
    {
        QFETCH(QByteArray, bytes);
        const QString message =
            errorOf([&] { ReadTimelineBytes(QStringLiteral("/cuts/crowded.xml"), bytes); });
        QVERIFY2(message.contains(QLatin1String("\"/cuts/crowded.xml\"")), qPrintable(message));
        QVERIFY2(message.contains(
                     QStringLiteral("Zeile 3: Element mit mehr als %1 Attributen").arg(kMaxXmlAttributes)),
                 qPrintable(message));
    }

    // "=" outside tags and inside quoted values is no attribute: such files read as they always did.
    void countsOnlyAttributes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // 5000 equals signs, none in a position where an attribute could stand.
        const QByteArray many = QByteArray("x=").repeated(5000);
        // The id plus kMaxXmlAttributes - 1 makes exactly kMaxXmlAttributes attributes, which are
        // still read.
        QTest::newRow("at the bound") << xmemlWithAttributes(kMaxXmlAttributes - 1);
        QTest::newRow("in a comment") << xmemlWithAttributes(3, "<!-- " + many + " -->");
        QTest::newRow("in text") << xmemlWithAttributes(3, "<name>" + many + "</name>");
        // The CDATA holds text shaped like a tag full of attributes, which is no markup.
        QTest::newRow("in CDATA") << xmemlWithAttributes(3, "<name><![CDATA[<a " + many + ">]]></name>");
        QTest::newRow("in a value") << xmemlWithAttributes(3, "<name v=\"" + many + "\">x</name>");
        QTest::newRow("in a processing instruction") << xmemlWithAttributes(3, "<?note " + many + "?>");
    }
    void countsOnlyAttributes()
    {
        QFETCH(QByteArray, bytes);
        const MusicTimeline timeline = ReadTimelineBytes(QStringLiteral("/cuts/fine.xml"), bytes);
        // Every row must read the one clip on A1 at 0-50, as a file without the extra text would
        // be read.
        QCOMPARE(describeUses(timeline), QStringList{QStringLiteral("A1 Theme.wav 0-50")});
    }

    // Namespace declarations in scope were looked through for every element: 250 levels of 999 of them
    // around a million elements took minutes; namespaces are not looked up any more.
    void readsManyNamespacesInScope()
    {
        QByteArray open;
        QByteArray close;
        // 250 nested elements, each declaring kMaxXmlAttributes - 1 prefixes, stay within the
        // attribute bound so only namespace handling is tested.
        for (int level = 0; level < 250; ++level) {
            open += "<n";
            for (int d = 0; d < kMaxXmlAttributes - 1; ++d)
                open += " xmlns:p" + QByteArray::number(level * kMaxXmlAttributes + d) + "=\"u\"";
            open += ">";
            close += "</n>";
        }
        const QByteArray bytes =
            xmemlWithAttributes(3, open + QByteArray("<x/>").repeated(1'000'000) + close);
        QCOMPARE(describeUses(ReadTimelineBytes(QStringLiteral("/cuts/spaces.xml"), bytes)),
                 QStringList{QStringLiteral("A1 Theme.wav 0-50")});
    }

    // Qt also reads encodings in which "<", "=" and quotes may be written as other bytes: the attributes
    // could not be counted, so such a file is refused; the encodings of real files are read.
    void refusesEncodingsThatHideMarkup_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        // The default declaration is cut off so each row can put in one naming its own encoding.
        const QByteArray body = xmemlWithAttributes(3).mid(int(qstrlen("<?xml version=\"1.0\"?>")));
        const auto declared = [&](const QByteArray &name) {
            return "<?xml version=\"1.0\" encoding=\"" + name + "\"?>" + body;
        };
        QTest::newRow("UTF-7") << declared("UTF-7") << true;
        QTest::newRow("EBCDIC") << declared("IBM037") << true;
        QTest::newRow("ISO-2022-JP") << declared("iso-2022-jp") << true;
        // UTF-16 bytes that call themselves UTF-8 are refused, just as the encodings that hide
        // markup are.
        QTest::newRow("UTF-16 text naming UTF-8")
            << utf16("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body, QStringEncoder::Utf16LE) << true;
        QTest::newRow("UTF-8") << declared("utf-8") << false;
        QTest::newRow("Latin-1") << declared("ISO-8859-1") << false;
        QTest::newRow("Windows-1252") << declared("windows-1252") << false;
        QTest::newRow("UTF-16 naming UTF-16")
            << utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, QStringEncoder::Utf16BE) << false;
    }
    void refusesEncodingsThatHideMarkup()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        const QString message = errorOf([&] { ReadTimelineBytes(QStringLiteral("/cuts/coded.xml"), bytes); });
        if (refused)
            QVERIFY2(message.contains(QLatin1String("Zeile 1: Zeichenkodierung")), qPrintable(message));
        else
            QCOMPARE(message, QStringLiteral("(no error)"));
    }

    // Defaults of an attribute list would be added to every element it names: refused like entities.
    void refusesAttributeListDeclarations()
    {
        // The ATTLIST gives clipitem a default value; the file is refused for the declaration
        // itself, though it holds no clip item.
        const QByteArray bytes =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE xmeml [<!ATTLIST clipitem a CDATA \"1\">]>\n"
            "<xmeml><sequence/></xmeml>";
        const QString message =
            errorOf([&] { ReadTimelineBytes(QStringLiteral("/cuts/listed.xml"), bytes); });
        QVERIFY2(message.contains(QLatin1String("Attributlisten")), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestTimelineInput)
#include "tst_timelineinput.moc"
