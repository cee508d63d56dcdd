/*
 * Tests the works catalogue, which keeps per-work values in an SQLite file and is read and written
 * through WorksCatalogue objects opened on a path, along with the helpers WorkKey and
 * ClipNameWithoutExtension that the catalogue's lookups depend on. Each test slot opens its own
 * file inside one shared temporary directory, so slots never see each other's data. Tests that
 * need a file in a particular state write it first with runSql over a separate named connection,
 * then open it with WorksCatalogue. errorOf turns the catalogue's thrown Error into its message,
 * so a test can check both the refusal text and that the file's bytes did not change.
 */
#include "base/errors.h"
#include "common/testfiles.h"
#include "cuesheet/workfields.h"
#include "cuesheet/workscatalogue.h"
#include "timeline/musictimeline.h"
#include "timeline/workkey.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

/// Runs statements on the file through a connection of its own, as another program would.
void runSql(const QString &path, const QStringList &statements)
{
    {
        // A named connection is used so it cannot collide with the catalogue's own connections;
        // the enclosing block destroys db and query before removeDatabase runs, because Qt warns
        // and keeps the connection while a handle to it is still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement));
    }
    // Dropping the named connection lets runSql be called again, later in the same slot or in
    // another slot, under the same name.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

// Returns the message of a tarvello Error thrown by action, or an empty string when action
// finishes without throwing; exceptions of any other type are not caught and pass through to the
// caller.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

} // namespace

// Each private slot is one QtTest case; slots ending in _data provide the rows for the slot of the
// same name without that suffix.
class TestWorksCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void findsTitleWithoutCaseAndBlanks();
    void titleKeys_data();
    void titleKeys();
    void clipNamesWithoutExtension_data();
    void clipNamesWithoutExtension();
    void findAllGivesWhatFindGives();
    void remembersAcrossOpenings();
    void typedValueSurvivesTags();
    void tagsFillAndRefreshTagValues();
    void usageByCodeWordsOrEarlierKey_data();
    void usageByCodeWordsOrEarlierKey();
    void clearedValueStaysCleared();
    void tagGoneFromItsFileIsDropped();
    void workTitleTypedTaggedOrFromClip();
    void rightsHoldersKeepTheirDetails();
    void clipsJoinedIntoOneWorkAndSeparatedAgain();
    void migratesSchemaOneInPlaceKeepingACopy();
    void refusesFileAndLeavesItAsItWas_data();
    void refusesFileAndLeavesItAsItWas();
    void lockedFileGivesClearMessage();

private:
    // Shared by every slot for the test object's lifetime and removed with it; each slot picks a
    // distinct file name inside it, and the usage test adds its data tag to the name.
    QTemporaryDir fDir;
};

void TestWorksCatalogue::findsTitleWithoutCaseAndBlanks()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("find.sqlite")));
    catalogue.setTypedValue(QStringLiteral("SUNRISE THEME.MP3"), WorkField::Composer,
                            QStringLiteral("Jörg Ärmel"));
    // Leading and trailing blanks plus lower case still find the entry typed as "SUNRISE
    // THEME.MP3", because lookups compare WorkKey values; the extension is part of the key, so the
    // .WAV spelling on the next line is a different work.
    const std::optional<WorkInfo> found = catalogue.find(QStringLiteral("  sunrise theme.mp3 "));
    QVERIFY(found);
    QCOMPARE(found->workName, QStringLiteral("SUNRISE THEME.MP3"));
    QCOMPARE(found->composer, QStringLiteral("Jörg Ärmel"));
    QVERIFY(!catalogue.find(QStringLiteral("SUNRISE THEME.WAV")));
    // Two catalogues open at once each keep their own connection.
    WorksCatalogue second(fDir.filePath(QStringLiteral("find2.sqlite")));
    QVERIFY(!second.find(QStringLiteral("SUNRISE THEME.MP3")));
    QVERIFY(catalogue.find(QStringLiteral("SUNRISE THEME.MP3")));
    // isEmpty reports on each catalogue's own file: the second one was never written, while the
    // first holds one entry.
    QVERIFY(second.isEmpty());
    QVERIFY(!catalogue.isEmpty());
}

// Taken together, the rows show the key rule: trim whitespace, including no-break spaces,
// lower-case, and compose decomposed letters, so "A" plus U+0308 and "Ä" both become "ä". Control
// characters survive, and ß is kept rather than folded to "ss"; a title of blanks only gives an
// empty key.
void TestWorksCatalogue::titleKeys_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");
    QTest::newRow("ASCII with blanks and tabs")
        << QStringLiteral(" \tSunrise Theme.MP3 \r\n") << QStringLiteral("sunrise theme.mp3");
    QTest::newRow("already a key") << QStringLiteral("lied_01.wav") << QStringLiteral("lied_01.wav");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
    QTest::newRow("control character kept") << QStringLiteral("\x1FTAKE") << QStringLiteral("\x1Ftake");
    QTest::newRow("decomposed umlaut")
        << QStringLiteral("A\u0308RMEL.WAV") << QStringLiteral("\u00E4rmel.wav");
    QTest::newRow("composed umlaut") << QStringLiteral("\u00C4RMEL.WAV") << QStringLiteral("\u00E4rmel.wav");
    QTest::newRow("sharp s kept") << QStringLiteral("STRA\u00DFE.wav") << QStringLiteral("stra\u00DFe.wav");
    QTest::newRow("no-break spaces trimmed")
        << QStringLiteral("\u00A0Nacht.WAV\u00A0") << QStringLiteral("nacht.wav");
}

void TestWorksCatalogue::titleKeys()
{
    QFETCH(QString, title);
    QFETCH(QString, key);
    QCOMPARE(WorkKey(title), key);
}

// The rows pin down what counts as an extension: after trimming, a final dot followed by one to
// four ASCII letters or digits is removed. "archive.tar.gz" loses only ".gz", "v1.0" becomes "v1",
// while five characters, a leading dot, a trailing dot or a non-ASCII letter in the suffix leave
// the name whole.
void TestWorksCatalogue::clipNamesWithoutExtension_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("name");
    QTest::newRow("extension") << QStringLiteral("05 SFP BLEEDING HEART.MP3")
                               << QStringLiteral("05 SFP BLEEDING HEART");
    QTest::newRow("blanks around") << QStringLiteral("  Take.wav \t") << QStringLiteral("Take");
    QTest::newRow("last of two") << QStringLiteral("archive.tar.gz") << QStringLiteral("archive.tar");
    QTest::newRow("one digit") << QStringLiteral("v1.0") << QStringLiteral("v1");
    QTest::newRow("five letters") << QStringLiteral("NAME.ABCDE") << QStringLiteral("NAME.ABCDE");
    QTest::newRow("dot first") << QStringLiteral(".mp3") << QStringLiteral(".mp3");
    QTest::newRow("ends in a dot") << QStringLiteral("Lied.") << QStringLiteral("Lied.");
    QTest::newRow("no extension") << QStringLiteral("Song (Mix)") << QStringLiteral("Song (Mix)");
    QTest::newRow("letter outside ASCII in it")
        << QStringLiteral("Lied.w\u00E4v") << QStringLiteral("Lied.w\u00E4v");
    QTest::newRow("umlaut before") << QStringLiteral("\u00C4rger.MP3") << QStringLiteral("\u00C4rger");
    QTest::newRow("ends outside ASCII") << QStringLiteral("Caf\u00E9") << QStringLiteral("Caf\u00E9");
    // U+3000 is trimmed as whitespace, whereas U+200B on the next row is not whitespace, so it
    // stays and the suffix "wav" plus U+200B is no longer an extension.
    QTest::newRow("ideographic space trimmed")
        << QStringLiteral("Titel.mp3\u3000") << QStringLiteral("Titel");
    QTest::newRow("zero-width space kept")
        << QStringLiteral("Lied.wav\u200B") << QStringLiteral("Lied.wav\u200B");
    QTest::newRow("empty") << QString() << QString();
}

void TestWorksCatalogue::clipNamesWithoutExtension()
{
    QFETCH(QString, clip);
    QFETCH(QString, name);
    QCOMPARE(ClipNameWithoutExtension(clip), name);
}

// Builds one catalogue holding typed values, parties, a joined clip and an imported work, then
// checks that a single findAll over many titles answers exactly as find does title by title.
void TestWorksCatalogue::findAllGivesWhatFindGives()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("findall.sqlite")));
    catalogue.setTypedValue(QStringLiteral("SUNRISE THEME.MP3"), WorkField::Composer,
                            QStringLiteral("Jörg Ärmel"));
    catalogue.setTypedValue(QStringLiteral("SUNRISE THEME.MP3"), WorkField::Title, QStringLiteral("Sunrise"));
    catalogue.setParties(
        QStringLiteral("LIED.WAV"),
        {{PartyRole::ComposerAuthor, QStringLiteral("Lu Wen"), QStringLiteral("GEMA"), QString(), 50},
         {PartyRole::Publisher, QStringLiteral("Nordton Verlag"), QString(), QString(), 50}});
    catalogue.setTypedValue(QStringLiteral("HAFEN_V2.WAV"), WorkField::Notes,
                            QStringLiteral("erste Fassung"));
    // After the join, the opening clip resolves to the same work as HAFEN_V2.WAV, which is why
    // both appear among the found titles below.
    catalogue.joinWork(QStringLiteral("HAFEN (OPENING).WAV"), QStringLiteral("HAFEN_V2.WAV"));
    // A work filed under its own title, with no clip of that name.
    catalogue.importWorks(
        {{QStringLiteral("Nachtfahrt"), {}, {{WorkField::Label, QStringLiteral("Nordton")}}, {}}},
        QStringLiteral("/m/works.csv"));

    // The list mixes spellings of one title, a joined clip, a work known only by its imported
    // title, and two names with no entry at all.
    const QStringList titles{QStringLiteral("  sunrise theme.mp3 "),
                             QStringLiteral("SUNRISE THEME.MP3"),
                             QStringLiteral("lied.wav"),
                             QStringLiteral("hafen (opening).wav"),
                             QStringLiteral("HAFEN_V2.WAV"),
                             QStringLiteral("NACHTFAHRT"),
                             QStringLiteral("nf_01.wav"),
                             QStringLiteral("UNKNOWN.WAV")};
    // findAll keys its result by WorkKey, not by the title as passed in, so the lookups below go
    // through WorkKey as well.
    const QHash<QString, WorkInfo> found = catalogue.findAll(titles);
    for (const QString &title : titles) {
        const std::optional<WorkInfo> one = catalogue.find(title);
        // A title missing from find's answer must also be missing from findAll's map, which covers
        // nf_01.wav and UNKNOWN.WAV.
        QCOMPARE(found.contains(WorkKey(title)), bool(one));
        if (one)
            QCOMPARE(found.value(WorkKey(title)), *one);
    }
    QCOMPARE(found.size(), 5); // the two spellings of SUNRISE THEME.MP3 are one title
    QCOMPARE(found.value(WorkKey(QStringLiteral("nachtfahrt"))).label, QStringLiteral("Nordton"));
    // With no composer typed, the composer text is derived from the ComposerAuthor party set
    // above.
    QCOMPARE(found.value(WorkKey(QStringLiteral("lied.wav"))).composer, QStringLiteral("Lu Wen"));
}

void TestWorksCatalogue::remembersAcrossOpenings()
{
    // The folders in this path do not exist yet; opening the catalogue at this path has to create
    // them for the reopening below to find anything.
    const QString path = fDir.filePath(QStringLiteral("sub/folder/works.sqlite"));
    {
        // The inner scope destroys the first catalogue before the second one opens the same file.
        WorksCatalogue catalogue(path);
        catalogue.applyTags(QStringLiteral("CLAUDIA.WAV"),
                            {{WorkField::Publisher, QStringLiteral("Nordton Verlag")}},
                            QStringLiteral("/m/claudia.wav"));
        catalogue.setTypedValue(QStringLiteral("CLAUDIA.WAV"), WorkField::Notes, QStringLiteral("Abspann"));
    }
    WorksCatalogue reopened(path);
    // The lower-case lookup reaches the entry stored under "CLAUDIA.WAV" through its key.
    const std::optional<CatalogueEntry> entry = reopened.entry(QStringLiteral("claudia.wav"));
    QVERIFY(entry);
    QCOMPARE(entry->info.publisher, QStringLiteral("Nordton Verlag"));
    QCOMPARE(entry->info.notes, QStringLiteral("Abspann"));
    // Each field records where its value came from: a tag, together with the file that carried it
    // and a timestamp, or a typed value.
    QCOMPARE(entry->fields.value(WorkField::Publisher).source, ValueSource::Tag);
    QCOMPARE(entry->fields.value(WorkField::Publisher).origin, QStringLiteral("/m/claudia.wav"));
    QVERIFY(entry->fields.value(WorkField::Publisher).changed.isValid());
    QCOMPARE(entry->fields.value(WorkField::Notes).source, ValueSource::Typed);
}

void TestWorksCatalogue::typedValueSurvivesTags()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("typed.sqlite")));
    const QString title = QStringLiteral("NIGHT DRIVE.MP3");
    catalogue.setTypedValue(title, WorkField::Composer, QStringLiteral("M. Weber"));
    // The typed composer is not overwritten: a tag that agrees with nothing typed fills an empty
    // field (ISRC), and a tag that disagrees with a typed value is only reported as differing
    // (composer).
    const TagMergeOutcome outcome = catalogue.applyTags(title,
                                                        {{WorkField::Composer, QStringLiteral("Max Weber")},
                                                         {WorkField::Isrc, QStringLiteral("DEA123456789")}},
                                                        QStringLiteral("/media/night drive.mp3"));
    QCOMPARE(outcome.filled, QList<WorkField>{WorkField::Isrc});
    QCOMPARE(outcome.differing, QList<WorkField>{WorkField::Composer});

    CatalogueEntry entry = *catalogue.entry(title);
    QCOMPARE(entry.info.composer, QStringLiteral("M. Weber"));
    QCOMPARE(entry.info.isrc, QStringLiteral("DEA123456789"));
    // The differing tag and the file it came from are kept next to the typed value, so they can be
    // offered later.
    QCOMPARE(entry.fields.value(WorkField::Composer).differingTag, QStringLiteral("Max Weber"));
    QCOMPARE(entry.fields.value(WorkField::Composer).differingTagOrigin,
             QStringLiteral("/media/night drive.mp3"));

    // Typing the tag's value settles the difference.
    catalogue.setTypedValue(title, WorkField::Composer, QStringLiteral("Max Weber"));
    entry = *catalogue.entry(title);
    // Once the typed value matches the tag, the stored differing tag is cleared while the field
    // stays typed.
    QCOMPARE(entry.fields.value(WorkField::Composer).differingTag, QString());
    QCOMPARE(entry.fields.value(WorkField::Composer).source, ValueSource::Typed);
}

void TestWorksCatalogue::tagsFillAndRefreshTagValues()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("refresh.sqlite")));
    const QString title = QStringLiteral("THEME.WAV");
    catalogue.applyTags(title, {{WorkField::Label, QStringLiteral("Old Library")}}, QStringLiteral("a.wav"));
    // Reapplying the same tag from the same file changes nothing, so filled stays empty.
    const TagMergeOutcome again = catalogue.applyTags(
        title, {{WorkField::Label, QStringLiteral("Old Library")}}, QStringLiteral("a.wav"));
    QVERIFY(again.filled.isEmpty()); // nothing new
    // A tag from another file replaces a value that itself came from a tag, and records the new
    // file as its origin, whereas an empty tag value creates no field at all.
    catalogue.applyTags(title,
                        {{WorkField::Label, QStringLiteral("New Library")}, {WorkField::Composer, QString()}},
                        QStringLiteral("b.wav"));
    const CatalogueEntry entry = *catalogue.entry(title);
    QCOMPARE(entry.info.label, QStringLiteral("New Library"));
    QCOMPARE(entry.fields.value(WorkField::Label).origin, QStringLiteral("b.wav"));
    QVERIFY(!entry.fields.contains(WorkField::Composer)); // an empty tag fills nothing
}

// Usage text is accepted as a code in any case, as German words, or as a key or label from earlier
// versions; each row names the usage it must resolve to.
void TestWorksCatalogue::usageByCodeWordsOrEarlierKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<MusicUsage>("usage");
    QTest::newRow("code") << "BV" << MusicUsage::BackgroundVocal;
    QTest::newRow("code in lower case") << "mt" << MusicUsage::MainTitle;
    QTest::newRow("German words") << "im bild, vokal" << MusicUsage::VisualVocal;
    QTest::newRow("earlier key") << "source" << MusicUsage::VisualInstrumental;
    QTest::newRow("earlier label") << "Hintergrundmusik" << MusicUsage::BackgroundInstrumental;
}

void TestWorksCatalogue::usageByCodeWordsOrEarlierKey()
{
    QFETCH(QString, typed);
    QFETCH(MusicUsage, usage);
    // The data tag goes into the file name so that each row starts with an empty catalogue of its
    // own.
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("usage-%1.sqlite").arg(QTest::currentDataTag())));
    catalogue.setTypedValue(QStringLiteral("A.MP3"), WorkField::DefaultUsage, typed);
    QCOMPARE(catalogue.find(QStringLiteral("A.MP3"))->defaultUsage, usage);
    // Whatever spelling was typed, the stored field value is the canonical key of the resolved
    // usage.
    QCOMPARE(catalogue.entry(QStringLiteral("A.MP3"))->fields.value(WorkField::DefaultUsage).value,
             MusicUsageKey(usage));
    // Unknown usage text throws an Error with a German message; the check that follows confirms
    // the earlier valid usage is still in place afterwards.
    QVERIFY(errorOf([&] {
                catalogue.setTypedValue(QStringLiteral("A.MP3"), WorkField::DefaultUsage,
                                        QStringLiteral("loud"));
            }).contains(QStringLiteral("Unbekannte Nutzung \"loud\"")));
    QCOMPARE(catalogue.find(QStringLiteral("A.MP3"))->defaultUsage, usage);
}

// Typing an empty value, or only blanks, counts as a deliberate clearing: tags applied later from
// the same file must not fill the field again.
void TestWorksCatalogue::clearedValueStaysCleared()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("cleared.sqlite")));
    const QString title = QStringLiteral("HAFEN.WAV");
    const QMap<WorkField, QString> tags{{WorkField::Composer, QStringLiteral("Tag Composer")},
                                        {WorkField::Label, QStringLiteral("Tag Library")}};
    catalogue.applyTags(title, tags, QStringLiteral("/m/hafen.wav"));
    QCOMPARE(catalogue.find(title)->composer, QStringLiteral("Tag Composer"));
    catalogue.setTypedValue(title, WorkField::Composer, QString());
    catalogue.setTypedValue(title, WorkField::Label, QStringLiteral("  "));
    const TagMergeOutcome outcome = catalogue.applyTags(title, tags, QStringLiteral("/m/hafen.wav"));
    QVERIFY(outcome.filled.isEmpty());
    const WorkInfo work = *catalogue.find(title);
    QCOMPARE(work.composer, QString());
    // Clearing the composer also leaves no parties, since the composer was the only source of a
    // party here.
    QVERIFY(work.parties.isEmpty());
    QCOMPARE(work.label, QString());
}

// When a file is read again, fields that file supplied before but no longer carries are dropped,
// while values from another file and typed values stay as they were.
void TestWorksCatalogue::tagGoneFromItsFileIsDropped()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("gone.sqlite")));
    const QString title = QStringLiteral("NACHT.MP3");
    catalogue.applyTags(title,
                        {{WorkField::Composer, QStringLiteral("Ina Nacht")},
                         {WorkField::Isrc, QStringLiteral("DEA122400017")}},
                        QStringLiteral("/m/a/nacht.mp3"));
    catalogue.applyTags(title, {{WorkField::Label, QStringLiteral("Library B")}},
                        QStringLiteral("/m/b/nacht.mp3"));
    catalogue.setTypedValue(title, WorkField::Notes, QStringLiteral("typed"));
    // The first file loses its composer and ISRC and says nothing of the label from the other file.
    const TagMergeOutcome outcome =
        catalogue.applyTags(title, {{WorkField::Composer, QString()}}, QStringLiteral("/m/a/nacht.mp3"));
    // Composer comes back empty and ISRC is absent this time, so both are dropped, in this order;
    // the label from /m/b is untouched.
    QCOMPARE(outcome.dropped, (QList<WorkField>{WorkField::Composer, WorkField::Isrc}));
    const WorkInfo work = *catalogue.find(title);
    QVERIFY(work.parties.isEmpty());
    QCOMPARE(work.isrc, QString());
    QCOMPARE(work.label, QStringLiteral("Library B"));
    QCOMPARE(work.notes, QStringLiteral("typed"));
}

// The title falls back to the clip name without its extension, a tag overrides that, and a typed
// title overrides the tag, even when the same tag is applied again afterwards.
void TestWorksCatalogue::workTitleTypedTaggedOrFromClip()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("title.sqlite")));
    const QString clip = QStringLiteral("05 SFP BLEEDING HEART.MP3");
    catalogue.setTypedValue(clip, WorkField::Notes, QStringLiteral("n"));
    QCOMPARE(catalogue.find(clip)->title, QStringLiteral("05 SFP BLEEDING HEART"));
    catalogue.applyTags(clip, {{WorkField::Title, QStringLiteral("Bleeding Heart")}},
                        QStringLiteral("/m/05.mp3"));
    QCOMPARE(catalogue.find(clip)->title, QStringLiteral("Bleeding Heart"));
    catalogue.setTypedValue(clip, WorkField::Title, QStringLiteral("Bleeding Heart (Reprise)"));
    catalogue.applyTags(clip, {{WorkField::Title, QStringLiteral("Bleeding Heart")}},
                        QStringLiteral("/m/05.mp3"));
    QCOMPARE(catalogue.find(clip)->title, QStringLiteral("Bleeding Heart (Reprise)"));
    QCOMPARE(catalogue.find(clip)->workName, clip); // the clip name stays what the EDL writes
}

void TestWorksCatalogue::rightsHoldersKeepTheirDetails()
{
    const QString path = fDir.filePath(QStringLiteral("parties.sqlite"));
    // The arranger has no society code and no share (std::nullopt), so this data also checks that
    // a missing share survives the round trip, separately from a share of zero.
    const QList<RightsHolder> parties{
        {PartyRole::ComposerAuthor, QStringLiteral("Jörg Ärmel"), QStringLiteral("GEMA"),
         QStringLiteral("00012345678"), 33.34},
        {PartyRole::Arranger, QStringLiteral("Lu Wen"), QStringLiteral("Eigene Gesellschaft"), QString(),
         std::nullopt},
        {PartyRole::Publisher, QStringLiteral("Nordton Verlag"), QStringLiteral("GEMA"),
         QStringLiteral("123456789"), 66.66},
    };
    {
        WorksCatalogue catalogue(path);
        catalogue.applyTags(QStringLiteral("LIED.WAV"),
                            {{WorkField::Publisher, QStringLiteral("Tag Verlag")}},
                            QStringLiteral("/m/lied.wav"));
        // Parties are set after a tag already supplied a publisher; reapplying the same tag
        // afterwards must not replace the parties and is only recorded as a differing tag.
        catalogue.setParties(QStringLiteral("LIED.WAV"), parties);
        catalogue.applyTags(QStringLiteral("LIED.WAV"),
                            {{WorkField::Publisher, QStringLiteral("Tag Verlag")}},
                            QStringLiteral("/m/lied.wav"));
    }
    WorksCatalogue reopened(path);
    const WorkInfo work = *reopened.find(QStringLiteral("lied.wav"));
    QCOMPARE(work.parties, parties);
    // Derived texts come from the roles: composer joins the ComposerAuthor and Arranger names with
    // " / ", lyricist takes the ComposerAuthor alone, and publisher takes the Publisher.
    QCOMPARE(work.composer, QStringLiteral("Jörg Ärmel / Lu Wen"));
    QCOMPARE(work.lyricist, QStringLiteral("Jörg Ärmel"));
    QCOMPARE(work.publisher, QStringLiteral("Nordton Verlag"));
    QCOMPARE(reopened.entry(QStringLiteral("lied.wav"))->fields.value(WorkField::Publisher).differingTag,
             QStringLiteral("Tag Verlag"));
}

void TestWorksCatalogue::clipsJoinedIntoOneWorkAndSeparatedAgain()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("join.sqlite")));
    const QString first = QStringLiteral("HAFENLICHTER_V2.WAV");
    const QString second = QStringLiteral("HAFENLICHTER (OPENING) 120BPM.WAV");
    catalogue.setTypedValue(first, WorkField::Composer, QStringLiteral("Ina Hafen"));
    catalogue.setTypedValue(second, WorkField::Notes, QStringLiteral("own note"));
    // Joins the second clip into the first clip's work; the work keeps the first clip's values and
    // lists its clips in the order checked below, the joined clip first.
    catalogue.joinWork(second, first);
    QCOMPARE(catalogue.works().size(), 1);
    QCOMPARE(catalogue.find(second)->composer, QStringLiteral("Ina Hafen"));
    // workName stays the clip that was asked for, even though the values come from the shared
    // work.
    QCOMPARE(catalogue.find(second)->workName, second);
    QCOMPARE(catalogue.entry(first)->clips, (QStringList{second, first}));
    // A value typed for either clip is the work's.
    catalogue.setTypedValue(second, WorkField::Iswc, QStringLiteral("T-034.524.680-1"));
    QCOMPARE(catalogue.find(first)->iswc, QStringLiteral("T-034.524.680-1"));

    // Separating the clip gives it back its own earlier note, and none of the values it saw only
    // while joined.
    catalogue.separateClip(second);
    QCOMPARE(catalogue.works().size(), 2);
    QCOMPARE(catalogue.find(second)->notes, QStringLiteral("own note"));
    QCOMPARE(catalogue.find(second)->composer, QString());
    QCOMPARE(catalogue.entry(first)->clips, QStringList{first});
}

void TestWorksCatalogue::migratesSchemaOneInPlaceKeepingACopy()
{
    const QString path = fDir.filePath(QStringLiteral("schema1.sqlite"));
    // Builds a schema-1 file by hand over a separate connection: a combined composer text, a
    // tag-sourced publisher, the old usage key "featured" and a stored differing tag, marked as
    // version 1 through user_version.
    runSql(
        path,
        {
            QStringLiteral(
                "CREATE TABLE works (key TEXT PRIMARY KEY, title TEXT NOT NULL, created TEXT NOT NULL, "
                "updated TEXT NOT NULL)"),
            QStringLiteral(
                "CREATE TABLE work_values (key TEXT NOT NULL REFERENCES works(key) ON DELETE CASCADE, "
                "field TEXT NOT NULL, value TEXT NOT NULL, source TEXT NOT NULL, origin TEXT NOT NULL "
                "DEFAULT '', "
                "changed TEXT NOT NULL, tag_value TEXT NOT NULL DEFAULT '', tag_origin TEXT NOT NULL DEFAULT "
                "'', "
                "PRIMARY KEY (key, field))"),
            QStringLiteral(
                "INSERT INTO works VALUES ('claudia.wav', 'CLAUDIA.WAV', '2024-01-01T00:00:00.000Z', "
                "'2024-01-01T00:00:00.000Z')"),
            QStringLiteral("INSERT INTO work_values VALUES ('claudia.wav', 'composer', 'Ina Nacht / Lu Wen', "
                           "'typed', '', "
                           "'2024-01-01T00:00:00.000Z', 'Tagged Name', '/m/claudia.wav')"),
            QStringLiteral("INSERT INTO work_values VALUES ('claudia.wav', 'publisher', 'Nordton', 'tag', "
                           "'/m/claudia.wav', "
                           "'2024-01-01T00:00:00.000Z', '', '')"),
            QStringLiteral("INSERT INTO work_values VALUES ('claudia.wav', 'usage', 'featured', 'typed', '', "
                           "'2024-01-01T00:00:00.000Z', '', '')"),
            QStringLiteral("PRAGMA user_version = 1"),
        });
    // Read after runSql has closed its connection, so these bytes are the whole file exactly as it
    // was before migration.
    const QByteArray before = readAll(path);
    {
        WorksCatalogue catalogue(path);
        // Opening migrates in place: the " / "-joined composer text becomes two Composer parties,
        // the publisher becomes a Publisher party, "featured" maps to VisualInstrumental, and the
        // stored tag value survives as the differing tag.
        const CatalogueEntry entry = *catalogue.entry(QStringLiteral("Claudia.wav"));
        QCOMPARE(
            entry.info.parties,
            (QList<RightsHolder>{{PartyRole::Composer, QStringLiteral("Ina Nacht"), {}, {}, std::nullopt},
                                 {PartyRole::Composer, QStringLiteral("Lu Wen"), {}, {}, std::nullopt},
                                 {PartyRole::Publisher, QStringLiteral("Nordton"), {}, {}, std::nullopt}}));
        QCOMPARE(entry.info.defaultUsage, MusicUsage::VisualInstrumental);
        QCOMPARE(entry.clips, QStringList{QStringLiteral("CLAUDIA.WAV")});
        QCOMPARE(entry.fields.value(WorkField::Composer).differingTag, QStringLiteral("Tagged Name"));
        // The publisher came from a tag and stays the tag's: the file's next reading refreshes it.
        catalogue.applyTags(QStringLiteral("CLAUDIA.WAV"),
                            {{WorkField::Publisher, QStringLiteral("Nordton Musik")}},
                            QStringLiteral("/m/claudia.wav"));
        QCOMPARE(catalogue.find(QStringLiteral("CLAUDIA.WAV"))->publisher, QStringLiteral("Nordton Musik"));
    }
    // The copy kept before migrating must be byte for byte the file as it was before.
    QCOMPARE(readAll(path + QStringLiteral(".schema1.bak")), before);
    {
        WorksCatalogue again(path);
    } // a migrated file opens without another copy
    // The pattern matches the catalogue and its backup; a count of two means the second opening
    // made no further copy and left no other file with that prefix behind.
    QCOMPARE(QDir(fDir.path()).entryList({QStringLiteral("schema1.sqlite*")}).size(), 2);
}

// Each row names a way to prepare an unusable file and a fragment of the German message that
// opening it must report.
void TestWorksCatalogue::refusesFileAndLeavesItAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("text file") << "text"
                               << "ist beschädigt oder kein Werkekatalog";
    QTest::newRow("sqlite header, garbage pages") << "garbage"
                                                  << "beschädigt";
    QTest::newRow("database of another program") << "foreign"
                                                 << "ist kein Werkekatalog";
    QTest::newRow("catalogue of a newer version") << "newer"
                                                  << "stammt von einer neueren Tarvello-Version";
}

void TestWorksCatalogue::refusesFileAndLeavesItAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString path = fDir.filePath(kind + QStringLiteral(".sqlite"));
    if (kind == u"text") {
        // A CSV text saved under a .sqlite name, so the file is not an SQLite database at all.
        QVERIFY(writeAll(path, "title,composer\r\nSUNRISE.MP3,Jörg\r\n"));
    } else if (kind == u"garbage") {
        {
            WorksCatalogue made(path);
            made.setTypedValue(QStringLiteral("X.MP3"), WorkField::Notes, QStringLiteral("n"));
        }
        QByteArray bytes = readAll(path);
        QVERIFY(bytes.size() > 1024);
        // The first 100 bytes, the SQLite file header, stay intact while every later byte is
        // overwritten with a fixed pattern, so the file still looks like SQLite but its pages are
        // unreadable; the size check above ensures there are pages past the header to spoil.
        for (qsizetype i = 100; i < bytes.size(); ++i)
            bytes[i] = char(0xA5 ^ (i * 7));
        QVERIFY(writeAll(path, bytes));
    } else if (kind == u"foreign") {
        // A valid SQLite database whose only table is unrelated to the catalogue.
        runSql(path, {QStringLiteral("CREATE TABLE invoices (id INTEGER, amount REAL)")});
    } else {
        {
            WorksCatalogue made(path);
        }
        // Marks a real catalogue with a schema version above the one this build writes.
        runSql(path, {QStringLiteral("PRAGMA user_version = 7")});
    }
    const QByteArray before = readAll(path);
    // The constructor alone must throw; the message has to name the path, and the final comparison
    // shows that refusing the file wrote nothing to it.
    const QString error = errorOf([&] { WorksCatalogue catalogue(path); });
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readAll(path), before);
}

void TestWorksCatalogue::lockedFileGivesClearMessage()
{
    const QString path = fDir.filePath(QStringLiteral("locked.sqlite"));
    {
        WorksCatalogue made(path);
    }
    // A second connection takes an exclusive transaction, so the catalogue cannot get at the file
    // while the lock is held.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    other.setDatabaseName(path);
    QVERIFY(other.open());
    QSqlQuery lock(other);
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    const QString error = errorOf([&] { WorksCatalogue catalogue(path, 50); });
    QVERIFY2(error.contains(QStringLiteral("ist gesperrt")), qPrintable(error));
    // Release order matters: roll back, drop the query, close, and release the handle before
    // removeDatabase, so that no object still refers to the connection when it is removed.
    lock.exec(QStringLiteral("ROLLBACK"));
    lock = QSqlQuery();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    // Opening without throwing shows that the lock is gone once the other connection lets go.
    WorksCatalogue free(path); // usable again once the other program lets go
}

// The tests need no GUI, so a core application without a window system runs them.
QTEST_GUILESS_MAIN(TestWorksCatalogue)
#include "tst_workscatalogue.moc"
