#include "audiofixtures.h"
#include "base/errors.h"
#include "cuesheet/audiotags.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;
using audiofixtures::Format;

Q_DECLARE_METATYPE(audiofixtures::Format)

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const audiofixtures::Tags kFull{QStringLiteral("Sonnenaufgang"), QStringLiteral("Jörg Ärmel"),
                                QStringLiteral("Lena Öst"),      QStringLiteral("Nordton Musikverlag"),
                                QStringLiteral("Küstenklang Library Vol. 3"), QStringLiteral("DE-A12-24-00001"),
                                QStringLiteral("KKL 0312")};

} // namespace

class TestAudioTags : public QObject
{
    Q_OBJECT

private slots:
    void readsWorksData_data();
    void readsWorksData();
    void unreadableFileGivesReason_data();
    void unreadableFileGivesReason();
    void findsFilesByNameWithoutCase();
    void readsTagsIntoCatalogue();

private:
    QTemporaryDir fDir;
};

void TestAudioTags::readsWorksData_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("hasCodes"); // RIFF INFO has no ISRC or catalogue number

    QTest::newRow("MP3 with ID3 frames, TPUB is the publisher") << Format::Mp3 << "theme.mp3" << true;
    QTest::newRow("WAV with an ID3 chunk") << Format::WavId3 << "theme-id3.wav" << true;
    QTest::newRow("WAV with RIFF INFO") << Format::WavInfo << "theme-info.wav" << false;
    QTest::newRow("AIFF with an ID3 chunk") << Format::Aiff << "theme.aif" << true;
    QTest::newRow("M4A with iTunes atoms") << Format::M4a << "theme.m4a" << true;
}

void TestAudioTags::readsWorksData()
{
    QFETCH(Format, format);
    QFETCH(QString, fileName);
    QFETCH(bool, hasCodes);
    const QString path = fDir.filePath(fileName);
    QVERIFY(audiofixtures::writeTaggedAudio(path, format, kFull));
    const QByteArray before = readAll(path);

    const AudioTags tags = ReadAudioTags(path);
    QCOMPARE(tags.title, kFull.title);
    QCOMPARE(tags.composer, kFull.composer);
    QCOMPARE(tags.lyricist, kFull.lyricist);
    QCOMPARE(tags.publisher, kFull.publisher);
    QCOMPARE(tags.album, kFull.album);
    QCOMPARE(tags.isrc, hasCodes ? kFull.isrc : QString());
    QCOMPARE(tags.catalogueNo, hasCodes ? kFull.catalogueNo : QString());
    QCOMPARE(tags.asWorkFields().value(WorkField::Label), kFull.album);
    QCOMPARE(tags.asWorkFields().value(WorkField::Publisher), kFull.publisher);
    QCOMPARE(readAll(path), before); // reading never writes
}

void TestAudioTags::unreadableFileGivesReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text named .mp3") << QByteArray("not audio at all\n") << "kein lesbares Audioformat";
    QTest::newRow("empty file") << QByteArray() << "kein lesbares Audioformat";
    QTest::newRow("RIFF header only") << QByteArray("RIFF\x04\0\0\0WAVE", 12) << "kein lesbares Audioformat";
    QTest::newRow("missing file") << QByteArray("-") << "keine Datei";
}

void TestAudioTags::unreadableFileGivesReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = fDir.filePath(QStringLiteral("bad-%1.mp3").arg(QTest::currentDataTag()));
    if (bytes != "-")
        QVERIFY(writeAll(path, bytes));
    try {
        ReadAudioTags(path);
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

void TestAudioTags::findsFilesByNameWithoutCase()
{
    const QString a = fDir.filePath(QStringLiteral("media-a"));
    const QString b = fDir.filePath(QStringLiteral("media-b"));
    QVERIFY(writeAll(a + QStringLiteral("/reel 2/Night Drive.MP3"), "x"));
    QVERIFY(writeAll(a + QStringLiteral("/reel 1/night drive.mp3"), "x"));
    QVERIFY(writeAll(b + QStringLiteral("/NIGHT DRIVE.MP3"), "x"));
    QVERIFY(writeAll(b + QStringLiteral("/NIGHT DRIVE.MP3.bak"), "x"));
    const MediaFolders media({b, a, fDir.filePath(QStringLiteral("gone"))});
    QCOMPARE(media.filesNamed(QStringLiteral("Night Drive.mp3")),
             QStringList({b + QStringLiteral("/NIGHT DRIVE.MP3"), a + QStringLiteral("/reel 1/night drive.mp3"),
                          a + QStringLiteral("/reel 2/Night Drive.MP3")}));
    QVERIFY(media.filesNamed(QStringLiteral("NIGHT DRIVE")).isEmpty());
    QCOMPARE(media.missing(), QStringList{fDir.filePath(QStringLiteral("gone"))});
}

void TestAudioTags::readsTagsIntoCatalogue()
{
    const QString media = fDir.filePath(QStringLiteral("production"));
    QDir().mkpath(media + QStringLiteral("/sub"));
    QVERIFY(audiofixtures::writeTaggedAudio(media + QStringLiteral("/Sunrise Theme.mp3"), Format::Mp3, kFull));
    QVERIFY(audiofixtures::writeTaggedAudio(media + QStringLiteral("/sub/SUNRISE THEME.MP3"), Format::Mp3,
                                            audiofixtures::Tags{{}, QStringLiteral("Someone Else"), {}, {}, {}, {}, {}}));
    QVERIFY(audiofixtures::writeTaggedAudio(media + QStringLiteral("/claudia.wav"), Format::WavInfo,
                                            audiofixtures::Tags{{}, QStringLiteral("Clara Tag"), {}, {}, {}, {}, {}}));
    QVERIFY(writeAll(media + QStringLiteral("/BROKEN.AIF"), "FORM...."));

    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("works.sqlite")));
    catalogue.setTypedValue(QStringLiteral("CLAUDIA.WAV"), WorkField::Composer, QStringLiteral("Claudia Typed"));
    const TagReadReport report = ReadTagsIntoCatalogue(
        catalogue,
        {QStringLiteral("SUNRISE THEME.MP3"), QStringLiteral("CLAUDIA.WAV"), QStringLiteral("BROKEN.AIF"),
         QStringLiteral("MISSING.WAV"), QStringLiteral("sunrise theme.mp3")},
        MediaFolders({media}));

    QCOMPARE(report.read.size(), 2);
    QCOMPARE(report.ambiguous.size(), 1);
    QCOMPARE(report.ambiguous[0].files.size(), 2);
    QCOMPARE(report.read[0].file, report.ambiguous[0].files[0]);
    QCOMPARE(report.unreadable.size(), 1);
    QCOMPARE(report.unreadable[0].file, media + QStringLiteral("/BROKEN.AIF"));
    QCOMPARE(report.notFound, QStringList{QStringLiteral("MISSING.WAV")});

    const WorkInfo sunrise = *catalogue.find(QStringLiteral("SUNRISE THEME.MP3"));
    QCOMPARE(sunrise.composer, QStringLiteral("Jörg Ärmel"));
    QCOMPARE(sunrise.publisher, QStringLiteral("Nordton Musikverlag"));
    QCOMPARE(sunrise.label, QStringLiteral("Küstenklang Library Vol. 3"));
    QCOMPARE(catalogue.find(QStringLiteral("CLAUDIA.WAV"))->composer, QStringLiteral("Claudia Typed"));
    QCOMPARE(catalogue.entry(QStringLiteral("CLAUDIA.WAV"))->fields.value(WorkField::Composer).differingTag,
             QStringLiteral("Clara Tag"));

    const QStringList lines = DescribeTagReadReport(report);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.join(u'\n').contains(QStringLiteral("Mehrere Dateien für \"SUNRISE THEME.MP3\"")));
    QVERIFY(lines.join(u'\n').contains(QStringLiteral("Komponist im Tag weicht vom eingegebenen Wert ab")));
}

QTEST_GUILESS_MAIN(TestAudioTags)
#include "tst_audiotags.moc"
