/*
 * Checks the audio-tag reader and the catalogue filling built on it. Fixture files are written
 * into one temporary directory shared by all test functions. readsWorksData and
 * unreadableFileGivesReason call ReadAudioTags directly on each format or on broken files. The
 * MediaFolders tests cover finding a clip's file by name across folders. The ReadTagsIntoCatalogue
 * tests pass clip names, or clips with paths, and check the report, the stored works, and how
 * typed values, dropped tags, progress and cancelling are handled.
 */
#include "audiofixtures.h"
#include "base/errors.h"
#include "common/testfiles.h"
#include "cuesheet/audiotags.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;
using audiofixtures::Format;

// Lets Format serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(audiofixtures::Format)

namespace {

// All seven fields are set, in the Tags field order, with umlauts so that each tag format must
// keep non-ASCII text through the round trip.
const audiofixtures::Tags kFull{QStringLiteral("Sonnenaufgang"),
                                QStringLiteral("Jörg Ärmel"),
                                QStringLiteral("Lena Öst"),
                                QStringLiteral("Nordton Musikverlag"),
                                QStringLiteral("Küstenklang Library Vol. 3"),
                                QStringLiteral("DE-A12-24-00001"),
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
    void findsFilesInAnyNormalFormAndBySourceFile();
    void rereadingDropsTagsGoneFromTheFile();
    void namedFileReadWhereItIsWithProgressAndCancel();

private:
    // Shared by every test function, so each one uses its own file, folder or catalogue names to
    // stay apart from the others.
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

// Writes a fully tagged fixture per format, reads it back and compares each field. In the work
// fields the album must appear as Label and the publisher as Publisher.
void TestAudioTags::readsWorksData()
{
    QFETCH(Format, format);
    QFETCH(QString, fileName);
    QFETCH(bool, hasCodes);
    const QString path = fDir.filePath(fileName);
    QVERIFY(audiofixtures::writeTaggedAudio(path, format, kFull));
    // Snapshot of the file's bytes, taken before reading, for the final check.
    const QByteArray before = readAll(path);

    const AudioTags tags = ReadAudioTags(path);
    QCOMPARE(tags.title, kFull.title);
    QCOMPARE(tags.composer, kFull.composer);
    QCOMPARE(tags.lyricist, kFull.lyricist);
    QCOMPARE(tags.publisher, kFull.publisher);
    QCOMPARE(tags.album, kFull.album);
    // The RIFF INFO fixture never had the codes written, so empty strings are expected there.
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
    // reason is a substring the thrown message must contain. The "-" row writes no file at all.
    QTest::newRow("text named .mp3") << QByteArray("not audio at all\n") << "kein lesbares Audioformat";
    QTest::newRow("empty file") << QByteArray() << "kein lesbares Audioformat";
    QTest::newRow("RIFF header only") << QByteArray("RIFF\x04\0\0\0WAVE", 12) << "kein lesbares Audioformat";
    QTest::newRow("missing file") << QByteArray("-") << "keine Datei";
}

void TestAudioTags::unreadableFileGivesReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // The data tag in the name gives each row its own file, so the missing-file row cannot find a
    // file left by another row.
    const QString path = fDir.filePath(QStringLiteral("bad-%1.mp3").arg(QTest::currentDataTag()));
    if (bytes != "-")
        QVERIFY(writeAll(path, bytes));
    try {
        ReadAudioTags(path);
        // Reached only when ReadAudioTags returns instead of throwing Error.
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

// Three files match the name regardless of case. The ".bak" file and a lookup without the
// extension match nothing, so only the full file name counts.
void TestAudioTags::findsFilesByNameWithoutCase()
{
    const QString a = fDir.filePath(QStringLiteral("media-a"));
    const QString b = fDir.filePath(QStringLiteral("media-b"));
    QVERIFY(writeAll(a + QStringLiteral("/reel 2/Night Drive.MP3"), "x"));
    QVERIFY(writeAll(a + QStringLiteral("/reel 1/night drive.mp3"), "x"));
    QVERIFY(writeAll(b + QStringLiteral("/NIGHT DRIVE.MP3"), "x"));
    QVERIFY(writeAll(b + QStringLiteral("/NIGHT DRIVE.MP3.bak"), "x"));
    // The folder order b then a carries into the result. The "gone" folder, never created, does
    // not break the lookup and is listed by missing().
    const MediaFolders media({b, a, fDir.filePath(QStringLiteral("gone"))});
    // Within folder a, the expected order puts reel 1 before reel 2, although reel 2 was written
    // first.
    QCOMPARE(
        media.filesNamed(QStringLiteral("Night Drive.mp3")),
        QStringList({b + QStringLiteral("/NIGHT DRIVE.MP3"), a + QStringLiteral("/reel 1/night drive.mp3"),
                     a + QStringLiteral("/reel 2/Night Drive.MP3")}));
    QVERIFY(media.filesNamed(QStringLiteral("NIGHT DRIVE")).isEmpty());
    QCOMPARE(media.missing(), QStringList{fDir.filePath(QStringLiteral("gone"))});
}

// The five requested names cover each outcome: a name with two matching files, a file whose tag
// differs from a typed value, an unreadable file, a missing one, and a repeat of the first name in
// other case.
void TestAudioTags::readsTagsIntoCatalogue()
{
    const QString media = fDir.filePath(QStringLiteral("production"));
    QDir().mkpath(media + QStringLiteral("/sub"));
    QVERIFY(
        audiofixtures::writeTaggedAudio(media + QStringLiteral("/Sunrise Theme.mp3"), Format::Mp3, kFull));
    QVERIFY(audiofixtures::writeTaggedAudio(
        media + QStringLiteral("/sub/SUNRISE THEME.MP3"), Format::Mp3,
        audiofixtures::Tags{{}, QStringLiteral("Someone Else"), {}, {}, {}, {}, {}}));
    QVERIFY(audiofixtures::writeTaggedAudio(
        media + QStringLiteral("/claudia.wav"), Format::WavInfo,
        audiofixtures::Tags{{}, QStringLiteral("Clara Tag"), {}, {}, {}, {}, {}}));
    // Only an 8-byte stub, so reading its tags must fail.
    QVERIFY(writeAll(media + QStringLiteral("/BROKEN.AIF"), "FORM...."));

    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("works.sqlite")));
    // Typed before reading, so the tag's composer must not replace it.
    catalogue.setTypedValue(QStringLiteral("CLAUDIA.WAV"), WorkField::Composer,
                            QStringLiteral("Claudia Typed"));
    const TagReadReport report = ReadTagsIntoCatalogue(
        catalogue,
        {QStringLiteral("SUNRISE THEME.MP3"), QStringLiteral("CLAUDIA.WAV"), QStringLiteral("BROKEN.AIF"),
         QStringLiteral("MISSING.WAV"), QStringLiteral("sunrise theme.mp3")},
        MediaFolders({media}));

    // Two reads, for SUNRISE and CLAUDIA: the lower-case repeat of the first name is not read a
    // second time.
    QCOMPARE(report.read.size(), 2);
    QCOMPARE(report.ambiguous.size(), 1);
    QCOMPARE(report.ambiguous[0].files.size(), 2);
    // Of the two files for the ambiguous name, the first one listed is the one read. The composer
    // checked below shows it is the top-level file, not the one in sub.
    QCOMPARE(report.read[0].file, report.ambiguous[0].files[0]);
    QCOMPARE(report.unreadable.size(), 1);
    QCOMPARE(report.unreadable[0].file, media + QStringLiteral("/BROKEN.AIF"));
    QCOMPARE(report.notFound, QStringList{QStringLiteral("MISSING.WAV")});

    const WorkInfo sunrise = *catalogue.find(QStringLiteral("SUNRISE THEME.MP3"));
    QCOMPARE(sunrise.composer, QStringLiteral("Jörg Ärmel"));
    QCOMPARE(sunrise.publisher, QStringLiteral("Nordton Musikverlag"));
    QCOMPARE(sunrise.label, QStringLiteral("Küstenklang Library Vol. 3"));
    QCOMPARE(sunrise.title, kFull.title);
    QCOMPARE(catalogue.find(QStringLiteral("CLAUDIA.WAV"))->composer, QStringLiteral("Claudia Typed"));
    // The tag's differing value is kept beside the typed one as differingTag rather than lost.
    QCOMPARE(catalogue.entry(QStringLiteral("CLAUDIA.WAV"))->fields.value(WorkField::Composer).differingTag,
             QStringLiteral("Clara Tag"));

    const QStringList lines = DescribeTagReadReport(report);
    // The report turns into four lines. Only the ambiguity and the composer mismatch are checked
    // by their text.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.join(u'\n').contains(QStringLiteral("Mehrere Dateien für \"SUNRISE THEME.MP3\"")));
    QVERIFY(lines.join(u'\n').contains(QStringLiteral("Komponist im Tag weicht vom eingegebenen Wert ab")));
}

void TestAudioTags::findsFilesInAnyNormalFormAndBySourceFile()
{
    // "Ärger Öl.wav" written decomposed (A + combining diaeresis), as a Mac copies it, and a composed name.
    const QString decomposed = QStringLiteral("A\u0308rger O\u0308l.wav");
    const QString composed = QStringLiteral("Lied f\u00FCr Ina.mp3");
    const QString media = fDir.filePath(QStringLiteral("mac-copy"));
    QVERIFY(QDir().mkpath(media));
    QVERIFY(audiofixtures::writeTaggedAudio(
        media + u'/' + decomposed, Format::WavInfo,
        audiofixtures::Tags{{}, QStringLiteral("Decomposed Composer"), {}, {}, {}, {}, {}}));
    // The path is written decomposed and then normalised to NFC, so this file's name is stored
    // composed.
    QVERIFY(audiofixtures::writeTaggedAudio(
        media + QStringLiteral("/Lied fu\u0308r Ina.mp3").normalized(QString::NormalizationForm_C),
        Format::Mp3, audiofixtures::Tags{{}, QStringLiteral("Composed Composer"), {}, {}, {}, {}, {}}));
    QVERIFY(audiofixtures::writeTaggedAudio(
        media + QStringLiteral("/take_0042.wav"), Format::WavInfo,
        audiofixtures::Tags{{}, QStringLiteral("Source File Composer"), {}, {}, {}, {}, {}}));
    const MediaFolders folders({media});
    // A composed, upper-case lookup must find the decomposed file name.
    QCOMPARE(folders.filesNamed(QStringLiteral("\u00C4RGER \u00D6L.WAV")).size(), 1);
    // The reverse case: a decomposed lookup name must find the composed file.
    QCOMPARE(folders.filesNamed(QStringLiteral("LIED FU\u0308R INA.MP3")).size(), 1);
    // A Windows-style path with another directory and other case still finds take_0042.wav by its
    // file name alone.
    QCOMPARE(folders.filesNamed(QStringLiteral("C:\\Media\\Take_0042.WAV")).size(), 1);

    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("normal-forms.sqlite")));
    // The third clip's name matches no file, so only its source path can lead to take_0042.wav.
    const TagReadReport report =
        ReadTagsIntoCatalogue(catalogue,
                              QList<ClipMedia>{{QStringLiteral("\u00C4RGER \u00D6L.WAV"), {}},
                                               {QStringLiteral("LIED FU\u0308R INA.MP3"), {}},
                                               {QStringLiteral("OPENING SONG"),
                                                QStringLiteral("/Volumes/Media/Audio/take_0042.wav")}},
                              folders);
    QVERIFY(report.notFound.isEmpty());
    // The catalogue is queried in the other normal form, in other case, and by clip name ("Opening
    // Song" for OPENING SONG); each query must reach the stored work.
    QCOMPARE(catalogue.find(QStringLiteral("A\u0308RGER O\u0308L.WAV"))->composer,
             QStringLiteral("Decomposed Composer"));
    QCOMPARE(catalogue.find(composed)->composer, QStringLiteral("Composed Composer"));
    QCOMPARE(catalogue.find(QStringLiteral("Opening Song"))->composer,
             QStringLiteral("Source File Composer"));
}

void TestAudioTags::rereadingDropsTagsGoneFromTheFile()
{
    const QString media = fDir.filePath(QStringLiteral("retagged"));
    const QString file = media + QStringLiteral("/NACHT.MP3");
    QVERIFY(QDir().mkpath(media));
    QVERIFY(audiofixtures::writeTaggedAudio(file, Format::Mp3, kFull));
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("retagged.sqlite")));
    ReadTagsIntoCatalogue(catalogue, QStringList{QStringLiteral("NACHT.MP3")}, MediaFolders({media}));
    // A user value typed after the first read, unlike the tagged fields beside it.
    catalogue.setTypedValue(QStringLiteral("NACHT.MP3"), WorkField::Label, QStringLiteral("Typed Library"));
    QCOMPARE(catalogue.find(QStringLiteral("NACHT.MP3"))->composer, kFull.composer);

    // The file is tagged again with its composer and album removed.
    QVERIFY(QFile::remove(file));
    audiofixtures::Tags fewer = kFull;
    fewer.composer.clear();
    fewer.album.clear();
    // Composer and album are now absent from the file.
    QVERIFY(audiofixtures::writeTaggedAudio(file, Format::Mp3, fewer));
    const TagReadReport report =
        ReadTagsIntoCatalogue(catalogue, QStringList{QStringLiteral("NACHT.MP3")}, MediaFolders({media}));
    // Only Composer is dropped: the album fed the label, which now holds the typed value, and the
    // publisher is still tagged. value(0) yields an empty entry instead of failing when nothing
    // was read.
    QCOMPARE(report.read.value(0).outcome.dropped, QList<WorkField>{WorkField::Composer});
    const WorkInfo work = *catalogue.find(QStringLiteral("NACHT.MP3"));
    QCOMPARE(work.composer, QString());
    QCOMPARE(work.publisher, kFull.publisher);
    QCOMPARE(work.label, QStringLiteral("Typed Library")); // the user's own value is no tag's to drop
}

void TestAudioTags::namedFileReadWhereItIsWithProgressAndCancel()
{
    // The edit names files outside any media folder; a file of the same name in the folder is not read.
    const QString elsewhere = fDir.filePath(QStringLiteral("edit-media"));
    const QString folder = fDir.filePath(QStringLiteral("folder-media"));
    QVERIFY(QDir().mkpath(elsewhere) && QDir().mkpath(folder));
    for (const QString &name :
         {QStringLiteral("one.mp3"), QStringLiteral("two.mp3"), QStringLiteral("three.mp3")})
        QVERIFY(audiofixtures::writeTaggedAudio(
            elsewhere + u'/' + name, Format::Mp3,
            audiofixtures::Tags{{}, QStringLiteral("Named ") + name, {}, {}, {}, {}, {}}));
    QVERIFY(audiofixtures::writeTaggedAudio(
        folder + QStringLiteral("/one.mp3"), Format::Mp3,
        audiofixtures::Tags{{}, QStringLiteral("Folder copy"), {}, {}, {}, {}, {}}));
    const QList<ClipMedia> clips{{QStringLiteral("ONE"), elsewhere + QStringLiteral("/one.mp3")},
                                 {QStringLiteral("TWO"), elsewhere + QStringLiteral("/two.mp3")},
                                 {QStringLiteral("THREE"), elsewhere + QStringLiteral("/three.mp3")}};

    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("progress.sqlite")));
    QList<QPair<int, int>> calls;
    const TagReadReport cancelled =
        ReadTagsIntoCatalogue(catalogue, clips, MediaFolders({folder}), [&](int done, int total) {
            calls.append({done, total});
            return done < 2;
        });
    QVERIFY(cancelled.cancelled);
    QCOMPARE(calls, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
    QCOMPARE(cancelled.read.size(), 2); // what was read before the cancel is kept
    // ONE took its composer from the named path, not from the copy with the same name in the media
    // folder.
    QCOMPARE(catalogue.find(QStringLiteral("ONE"))->composer, QStringLiteral("Named one.mp3"));
    // THREE was never read, so no work exists for it.
    QVERIFY(!catalogue.find(QStringLiteral("THREE")));

    calls.clear();
    const TagReadReport all =
        ReadTagsIntoCatalogue(catalogue, clips, MediaFolders({}), [&](int done, int total) {
            calls.append({done, total});
            return true;
        });
    QVERIFY(!all.cancelled);
    QCOMPARE(calls.last(), (QPair<int, int>{3, 3}));
    QCOMPARE(catalogue.find(QStringLiteral("THREE"))->composer, QStringLiteral("Named three.mp3"));
}

QTEST_GUILESS_MAIN(TestAudioTags)
#include "tst_audiotags.moc"
