/*
 * Checks how BuildProductionSheet turns music timelines, a production document's decisions and a
 * catalogue lookup into cue rows, per-work totals and a list of audio left out. Decisions are
 * excluded clips, clips declared music, merges and per-cue usages. It also checks
 * ProductionClipMedia, which gives each clip title once with its media path for tag reading. The
 * helpers build uses on A1 from whole seconds at 25 fps, and the fake catalogue knows two clip
 * names of one work. Results are flattened to strings and compared as whole lists, which fixes
 * their order too.
 */
#include "cuesheet/productionsheet.h"

#include "check/edlcheck.h"
#include "cuesheet/cuesheetjson.h"
#include "timeline/workkey.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace tarvello;

namespace {

/// A use of a clip on A1 over [in, out) in seconds at 25 fps; a name without an audio extension is an
/// unnamed use (production sound), as the EDL reader reads it.
MusicUse use(const QString &clip, int in, int out, const QString &mediaPath = {})
{
    // Record in and out are frames, so 10 s is 250. Any dot makes a use Music, so a name such as
    // "S.SUB.01" counts as music here unless the caller resets kind, as audioLeftOutIsListed does.
    MusicUse u;
    u.clip = clip;
    u.workName = clip;
    u.track = QStringLiteral("A1");
    u.kind = clip.contains(u'.') ? UseKind::Music : UseKind::Unnamed;
    u.record.in = qint64(in) * 25;
    u.record.out = qint64(out) * 25;
    u.mediaPath = mediaPath;
    return u;
}

MusicTimeline timeline(const QString &file, const QList<MusicUse> &uses)
{
    MusicTimeline t;
    t.file = file;
    t.format = QStringLiteral("edl");
    t.uses = uses;
    // The event count is simply the number of uses.
    t.events = uses.size();
    return t;
}

/// "title in-out" per cue, then "title:cues:seconds" per work.
QStringList summary(const CueSheet &sheet)
{
    QStringList lines;
    for (const CueSheetRow &row : sheet.rows)
        lines.append(QStringLiteral("%1 %2-%3").arg(row.cue.workName, row.cue.inText(), row.cue.outText()));
    // seconds is the work's total length in whole seconds.
    for (const CueSheetWork &work : sheet.works)
        lines.append(QStringLiteral("%1:%2:%3").arg(work.workName).arg(work.cues).arg(work.seconds));
    return lines;
}

/// The catalogue knows "Hafen.wav" as the work "Hafenlichter" and has a default usage for it; its second
/// mix "Hafen Alt.wav" is a clip name of the same work.
std::optional<WorkInfo> catalogueLookup(const QString &title)
{
    // The key comparison makes the lookup ignore the case of its argument. Each clip name gets a
    // WorkInfo under its own workName, and the shared catalogueKey ties both names to the one
    // work.
    if (WorkKey(title) != u"hafen.wav" && WorkKey(title) != u"hafen alt.wav")
        return std::nullopt;
    WorkInfo work;
    work.workName = title;
    work.title = QStringLiteral("Hafenlichter");
    work.defaultUsage = MusicUsage::BackgroundInstrumental;
    work.catalogueKey = QStringLiteral("hafen.wav");
    return work;
}

} // namespace

class TestProductionSheet : public QObject
{
    Q_OBJECT

private slots:
    void decisionsApplied_data();
    void decisionsApplied();
    void cueUsageHeaderClipAndMedia();
    void clipMediaForTagReading();
    void rowsShareTheirWorksData_data();
    void rowsShareTheirWorksData();
    void audioLeftOutIsListed();
};

void TestProductionSheet::decisionsApplied_data()
{
    QTest::addColumn<QList<MusicUse>>("uses");
    QTest::addColumn<ProductionDocument>("document");
    QTest::addColumn<QStringList>("expected");

    // Hafen.wav 0–10 s, ATMO HAFEN.WAV 0–30 s, Opening.wav 10–20 s, and TAKE 12, which has no dot
    // and so is an unnamed use.
    const QList<MusicUse> song = {
        use(QStringLiteral("Hafen.wav"), 0, 10), use(QStringLiteral("ATMO HAFEN.WAV"), 0, 30),
        use(QStringLiteral("Opening.wav"), 10, 20), use(QStringLiteral("TAKE 12"), 40, 45)};
    // With nothing decided the unnamed TAKE 12 makes no row. Hafen.wav and Opening.wav abut at 10
    // s but stay two cues, being two works.
    QTest::newRow("nothing decided") << song << ProductionDocument{}
                                     << QStringList{"ATMO HAFEN.WAV 00:00:00:00-00:00:30:00",
                                                    "Hafen.wav 00:00:00:00-00:00:10:00",
                                                    "Opening.wav 00:00:10:00-00:00:20:00",
                                                    "ATMO HAFEN.WAV:1:30",
                                                    "Hafen.wav:1:10",
                                                    "Opening.wav:1:10"};
    ProductionDocument excluded;
    // Surrounding blanks and case are ignored when an excluded name is matched.
    excluded.excluded = {QStringLiteral(" atmo hafen.wav ")};
    QTest::newRow("excluded clip makes no cue and no total")
        << song << excluded
        << QStringList{"Hafen.wav 00:00:00:00-00:00:10:00", "Opening.wav 00:00:10:00-00:00:20:00",
                       "Hafen.wav:1:10", "Opening.wav:1:10"};
    ProductionDocument byWorkTitle;
    // Excluding the catalogue title removes Hafen.wav, which the lookup maps to that title.
    byWorkTitle.excluded = {QStringLiteral("HAFENLICHTER")};
    QTest::newRow("excluded by the catalogue's work title")
        << song << byWorkTitle
        << QStringList{"ATMO HAFEN.WAV 00:00:00:00-00:00:30:00", "Opening.wav 00:00:10:00-00:00:20:00",
                       "ATMO HAFEN.WAV:1:30", "Opening.wav:1:10"};
    ProductionDocument music;
    music.excluded = {QStringLiteral("ATMO HAFEN.WAV")};
    // Declaring the unnamed clip music, in any case, gives it a row and a total of 5 s.
    music.music = {QStringLiteral("take 12")};
    QTest::newRow("unnamed clip declared music") << song << music
                                                 << QStringList{"Hafen.wav 00:00:00:00-00:00:10:00",
                                                                "Opening.wav 00:00:10:00-00:00:20:00",
                                                                "TAKE 12 00:00:40:00-00:00:45:00",
                                                                "Hafen.wav:1:10",
                                                                "Opening.wav:1:10",
                                                                "TAKE 12:1:5"};
    ProductionDocument both;
    // TAKE 12 is in both lists, and being excluded keeps it off the sheet.
    both.excluded = {QStringLiteral("TAKE 12"), QStringLiteral("ATMO HAFEN.WAV")};
    both.music = {QStringLiteral("TAKE 12")};
    QTest::newRow("excluded wins over music")
        << song << both
        << QStringList{"Hafen.wav 00:00:00:00-00:00:10:00", "Opening.wav 00:00:10:00-00:00:20:00",
                       "Hafen.wav:1:10", "Opening.wav:1:10"};
    ProductionDocument merged;
    merged.excluded = {QStringLiteral("ATMO HAFEN.WAV")};
    // The merge source matches in any case. Opening.wav 10–20 s then abuts Hafen.wav 0–10 s as the
    // same work, so the two make one cue of 20 s under the target's name.
    merged.merges = {{QStringLiteral("OPENING.WAV"), QStringLiteral("Hafen.wav")}};
    QTest::newRow("merge joins abutting uses into one cue")
        << song << merged << QStringList{"Hafen.wav 00:00:00:00-00:00:20:00", "Hafen.wav:1:20"};
    ProductionDocument byTitle;
    byTitle.excluded = {QStringLiteral("ATMO HAFEN.WAV")};
    // A merge target may be given by its catalogue title instead of a clip name.
    byTitle.merges = {{QStringLiteral("Opening.wav"), QStringLiteral("Hafenlichter")}};
    QTest::newRow("merge into a work named by its catalogue title")
        << song << byTitle << QStringList{"Hafen.wav 00:00:00:00-00:00:20:00", "Hafen.wav:1:20"};
    // The three uses lie 50 s and 9 s apart, so they never join into one cue.
    const QList<MusicUse> apart = {use(QStringLiteral("Hafen.wav"), 0, 10),
                                   use(QStringLiteral("V2.wav"), 60, 70),
                                   use(QStringLiteral("V3.wav"), 80, 81)};
    ProductionDocument chained;
    // V3 goes to V2 and V2 goes to Hafen, so all three rows take Hafen.wav and its total adds 10 +
    // 10 + 1 = 21 s over three cues.
    chained.merges = {{QStringLiteral("V3.wav"), QStringLiteral("V2.wav")},
                      {QStringLiteral("V2.wav"), QStringLiteral("Hafen.wav")}};
    QTest::newRow("chained merges add up the totals")
        << apart << chained
        << QStringList{"Hafen.wav 00:00:00:00-00:00:10:00", "Hafen.wav 00:01:00:00-00:01:10:00",
                       "Hafen.wav 00:01:20:00-00:01:21:00", "Hafen.wav:3:21"};
    // Hafen Alt.wav is the same catalogue work as Hafen.wav, so 0–20 s becomes one cue. The
    // capitalised use at 50 s is a second cue, because the gap after Opening.wav lies between
    // them; the total is 20 + 5 = 25 s over two cues.
    const QList<MusicUse> mixes = {
        use(QStringLiteral("Hafen.wav"), 0, 10), use(QStringLiteral("Hafen Alt.wav"), 10, 20),
        use(QStringLiteral("Opening.wav"), 30, 40), use(QStringLiteral("HAFEN ALT.WAV"), 50, 55)};
    QTest::newRow("the catalogue's clips of one work are one work")
        << mixes << ProductionDocument{}
        << QStringList{"Hafen.wav 00:00:00:00-00:00:20:00", "Opening.wav 00:00:30:00-00:00:40:00",
                       "Hafen.wav 00:00:50:00-00:00:55:00", "Hafen.wav:2:25", "Opening.wav:1:10"};
    // The same name as macOS stores it (decomposed) and as typed elsewhere (composed).
    const QList<MusicUse> cafe = {use(QStringLiteral("CAF\u00C9 DEL MAR.MP3"), 0, 10),
                                  use(QStringLiteral("CAFE\u0301 DEL MAR.MP3"), 10, 20)};
    // The two spellings join into one 20 s cue, and the row and total keep the composed spelling.
    QTest::newRow("composed and decomposed names are one work")
        << cafe << ProductionDocument{}
        << QStringList{QStringLiteral("CAF\u00C9 DEL MAR.MP3 00:00:00:00-00:00:20:00"),
                       QStringLiteral("CAF\u00C9 DEL MAR.MP3:1:20")};
    ProductionDocument cycle;
    // The two merges point at each other. Each clip moves one step and stops there: the V2 use
    // shows as V3 and the V3 use as V2. In the expected lists the totals follow the order in which
    // works first appear in the rows.
    cycle.merges = {{QStringLiteral("V3.wav"), QStringLiteral("V2.wav")},
                    {QStringLiteral("V2.wav"), QStringLiteral("V3.wav")}};
    QTest::newRow("merges in a circle end") << apart << cycle
                                            << QStringList{"Hafen.wav 00:00:00:00-00:00:10:00",
                                                           "V3.wav 00:01:00:00-00:01:10:00",
                                                           "V2.wav 00:01:20:00-00:01:21:00",
                                                           "Hafen.wav:1:10",
                                                           "V3.wav:1:10",
                                                           "V2.wav:1:1"};
}

void TestProductionSheet::decisionsApplied()
{
    QFETCH(QList<MusicUse>, uses);
    QFETCH(ProductionDocument, document);
    QFETCH(QStringList, expected);
    const CueSheet sheet =
        BuildProductionSheet({timeline(QStringLiteral("/p/R1.edl"), uses)}, document, catalogueLookup, true);
    QCOMPARE(summary(sheet), expected);
}

void TestProductionSheet::cueUsageHeaderClipAndMedia()
{
    MusicUse first = use(QStringLiteral("Hafen.wav"), 0, 10, QStringLiteral("media/Hafen final.wav"));
    // The trailing blanks in the clip name are dropped on the row.
    first.clip = QStringLiteral("Hafen.wav  ");
    const QList<MusicTimeline> timelines = {
        timeline(QStringLiteral("/p/R1.edl"), {first, use(QStringLiteral("Hafen.wav"), 60, 70)}),
        timeline(QStringLiteral("/p/R2.edl"),
                 {use(QStringLiteral("Hafen.wav"), 0, 5, QStringLiteral("C:\\M\\Hafen.wav"))}),
    };
    ProductionDocument document;
    document.header.production = QStringLiteral("Nordlicht");
    document.header.episodeNumber = QStringLiteral("3");
    // The key matches the reel in any case and without its directory, the clip in any case, and
    // the record in of 60 s, so it picks R1's second use.
    document.cueUsages.insert(
        CueUsageKey(QStringLiteral("r1.EDL"), QStringLiteral("00:01:00:00"), QStringLiteral("HAFEN.WAV")),
        MusicUsage::EndTitle);
    // Frames mode here; row order is R1 at 0 s, R1 at 60 s, then R2.
    const CueSheet sheet = BuildProductionSheet(timelines, document, catalogueLookup, false);
    QCOMPARE(sheet.production, QStringLiteral("Nordlicht"));
    QCOMPARE(sheet.header, document.header);
    QCOMPARE(sheet.rows.size(), 3);
    // The cue's own usage wins; the others take the work's default.
    QCOMPARE(sheet.rows[0].usage, MusicUsage::BackgroundInstrumental);
    QCOMPARE(sheet.rows[1].usage, MusicUsage::EndTitle);
    QCOMPARE(sheet.rows[2].usage, MusicUsage::BackgroundInstrumental);
    QCOMPARE(sheet.rows[0].cue.clip, QStringLiteral("Hafen.wav"));
    // A relative media path is resolved against the EDL's directory, and a Windows absolute path
    // is kept as written.
    QCOMPARE(sheet.rows[0].cue.media, QStringLiteral("/p/media/Hafen final.wav"));
    QCOMPARE(sheet.rows[1].cue.media, QString());
    QCOMPARE(sheet.rows[2].cue.media, QStringLiteral("C:\\M\\Hafen.wav"));
    QCOMPARE(sheet.rows[0].work->title, QStringLiteral("Hafenlichter"));
    QCOMPARE(sheet.works.size(), 1);
    QCOMPARE(sheet.works[0].info->title, QStringLiteral("Hafenlichter"));
    // 10 + 10 + 5 = 25 s, added up over both reels into the one work.
    QCOMPARE(sheet.works[0].seconds, 25);
}

void TestProductionSheet::clipMediaForTagReading()
{
    ProductionDocument document;
    document.excluded = {QStringLiteral("ATMO.WAV")};
    document.music = {QStringLiteral("TAKE 12")};
    document.merges = {{QStringLiteral("B.wav"), QStringLiteral("A.wav")}};
    const QList<MusicTimeline> timelines = {
        timeline(QStringLiteral("/p/R1.edl"),
                 {use(QStringLiteral("A.wav"), 0, 10, QStringLiteral("a.wav")),
                  use(QStringLiteral("ATMO.WAV"), 0, 10), use(QStringLiteral("B.wav"), 10, 20),
                  use(QStringLiteral("a.WAV"), 30, 40, QStringLiteral("other.wav")),
                  use(QStringLiteral("TAKE 12"), 50, 60)})};
    QList<QStringList> clips;
    // No lookup is given. ATMO.WAV is excluded and so left out, and TAKE 12 is listed because it
    // was declared music. a.WAV has the same title as A.wav, so it adds no entry and its other.wav
    // goes unused.
    for (const ClipMedia &clip : ProductionClipMedia(timelines, document, {}))
        clips.append({clip.clip, clip.mediaPath});
    // A merged clip keeps its own title, so its tags go to its own entry; each title once.
    QCOMPARE(clips, (QList<QStringList>{{"A.wav", "/p/a.wav"}, {"B.wav", ""}, {"TAKE 12", ""}}));
}

void TestProductionSheet::rowsShareTheirWorksData_data()
{
    // Each row runs the same check in one of the two total modes.
    QTest::addColumn<bool>("withoutFrames");
    QTest::newRow("minutes and seconds") << true;
    QTest::newRow("frames mode") << false;
}

void TestProductionSheet::rowsShareTheirWorksData()
{
    QFETCH(bool, withoutFrames);
    // Hafen.wav twice with a gap (two cues), once written in capitals, and once more in a second reel.
    const QList<MusicTimeline> timelines{
        timeline(QStringLiteral("a.edl"),
                 {use(QStringLiteral("Hafen.wav"), 0, 10), use(QStringLiteral("Tide.wav"), 10, 12),
                  use(QStringLiteral("Hafen.wav"), 20, 30), use(QStringLiteral("HAFEN.WAV"), 40, 50)}),
        timeline(QStringLiteral("b.edl"),
                 {use(QStringLiteral("Tide.wav"), 0, 3), use(QStringLiteral("Hafen.wav"), 5, 10)})};
    CueSheet sheet = BuildProductionSheet(timelines, ProductionDocument{}, catalogueLookup, withoutFrames);

    // The totals are the check's totals of the same timelines.
    QStringList totals;
    // The sheet's works must match TotalsPerTitle in name, cue count, seconds and length text, in
    // both modes.
    for (const TitleTotal &total : TotalsPerTitle(timelines, withoutFrames))
        totals.append(QStringLiteral("%1:%2:%3:%4")
                          .arg(total.workName)
                          .arg(total.cues)
                          .arg(total.seconds)
                          .arg(total.length));
    QStringList works;
    for (const CueSheetWork &work : std::as_const(sheet.works))
        works.append(QStringLiteral("%1:%2:%3:%4")
                         .arg(work.workName)
                         .arg(work.cues)
                         .arg(work.seconds)
                         .arg(work.lengthText()));
    QCOMPARE(works, totals);

    // Rows of the work's own title show the work's data itself; the capitals' row has its own title.
    const auto data = [](const SharedWorkInfo &work) { return work.data(); };
    QCOMPARE(sheet.rows.size(), 6);
    QStringList titles;
    for (const CueSheetRow &row : std::as_const(sheet.rows)) {
        titles.append(row.work->workName);
        QCOMPARE(row.work->title,
                 row.cue.workName == u"Tide.wav" ? QString() : QStringLiteral("Hafenlichter"));
    }
    QCOMPARE(titles,
             QStringList({"Hafen.wav", "Tide.wav", "Hafen.wav", "HAFEN.WAV", "Tide.wav", "Hafen.wav"}));
    // Rows 0, 2 and 5 are spelt Hafen.wav like the work and share its data; row 3, spelt
    // HAFEN.WAV, holds data of its own.
    QCOMPARE(data(sheet.rows[0].work), data(sheet.works[0].info));
    QCOMPARE(data(sheet.rows[2].work), data(sheet.works[0].info));
    QCOMPARE(data(sheet.rows[5].work), data(sheet.works[0].info));
    QVERIFY(data(sheet.rows[3].work) != data(sheet.works[0].info));

    // Changing one row's works data changes no other row and no total.
    sheet.rows[2].work->composer = QStringLiteral("Ina Hafen");
    QCOMPARE(sheet.rows[2].work->composer, QStringLiteral("Ina Hafen"));
    QCOMPARE(std::as_const(sheet.rows[0]).work->composer, QString());
    QCOMPARE(std::as_const(sheet.works[0]).info->composer, QString());
    QCOMPARE(std::as_const(sheet.rows[0]).work->title, QStringLiteral("Hafenlichter"));

    // A work the catalogue does not know holds its title alone, and reads as a WorkInfo of that title
    // until one of its rows is changed; the other rows and the total keep the title alone.
    WorkInfo tide;
    tide.workName = QStringLiteral("Tide.wav");
    // Tide.wav is unknown to the catalogue, so its rows and total hold no data, yet each still
    // reports its work name and converts to a WorkInfo with only that name set.
    for (const SharedWorkInfo *work : {&sheet.rows[1].work, &sheet.rows[4].work, &sheet.works[1].info}) {
        QVERIFY(!work->data());
        QCOMPARE(work->workName(), tide.workName);
        QCOMPARE(WorkInfo(*work), tide);
    }
    // Writing to row 4 gives it data of its own; row 1 and the total stay without data.
    sheet.rows[4].work->composer = QStringLiteral("Ina Hafen");
    tide.composer = QStringLiteral("Ina Hafen");
    QCOMPARE(WorkInfo(std::as_const(sheet.rows[4]).work), tide);
    QCOMPARE(std::as_const(sheet.rows[1]).work->composer, QString());
    QVERIFY(!sheet.rows[1].work.data());
    QVERIFY(!sheet.works[1].info.data());
}

void TestProductionSheet::audioLeftOutIsListed()
{
    // use() picks kind from the dot, so kind and track are set again afterwards.
    const auto made = [](const QString &clip, const QString &track, int in, int out, UseKind kind) {
        MusicUse u = use(clip, in, out);
        u.track = track;
        u.kind = kind;
        return u;
    };
    const QString sub = QStringLiteral("SFP CD697 08 S.SUB.01");
    // The sub clip on A1 and on A2 over the same 10–15 s counts once, and on A1 it runs on through
    // 15–50 s, giving one stretch of 40 s. The empty name, the dialogue, the excluded ATMO.WAV and
    // the zero-length CLICK test the other cases; Hafen.wav is the only music.
    const QList<MusicTimeline> timelines = {
        timeline(QStringLiteral("/p/R1.edl"),
                 {made(sub, QStringLiteral("A1"), 10, 15, UseKind::Unnamed),
                  made(sub, QStringLiteral("A2"), 10, 15, UseKind::Unnamed),
                  made(sub, QStringLiteral("A1"), 15, 50,
                       UseKind::Unnamed), // a stereo pair cut in two: one stretch
                  made(sub, QStringLiteral("A1"), 60, 62, UseKind::Unnamed),
                  made(QString(), QStringLiteral("A3"), 0, 4, UseKind::Unnamed),
                  made(QStringLiteral("DIALOG.WAV"), QStringLiteral("A4"), 0, 4, UseKind::NotMusic),
                  made(QStringLiteral("ATMO.WAV"), QStringLiteral("A5"), 70, 71, UseKind::Music),
                  made(QStringLiteral("Hafen.wav"), QStringLiteral("A6"), 0, 10, UseKind::Music),
                  made(QStringLiteral("CLICK"), QStringLiteral("A7"), 80, 80, UseKind::Unnamed)}),
        timeline(QStringLiteral("/p/R2.edl"),
                 {made(sub.toLower(), QStringLiteral("A1"), 0, 3, UseKind::Unnamed)})};
    ProductionDocument document;
    document.excluded = {QStringLiteral("atmo.wav")};
    // No catalogue lookup is given.
    const CueSheet sheet = BuildProductionSheet(timelines, document, {}, true);

    QStringList listed;
    for (const NotMusicUse &left : sheet.notMusic)
        listed.append(
            QStringLiteral("%1|%2|%3|%4|%5|%6")
                .arg(left.clip, left.reel, left.in, left.out, left.length, LeftOutReasonKey(left.reason)));
    // Everything but the music and the use of no length, once per stretch, by reel and record in.
    QCOMPARE(listed,
             (QStringList{"|R1.edl|00:00:00:00|00:00:04:00|00:04|no-name",
                          "DIALOG.WAV|R1.edl|00:00:00:00|00:00:04:00|00:04|not-music",
                          sub + "|R1.edl|00:00:10:00|00:00:50:00|00:40|no-audio-extension",
                          sub + "|R1.edl|00:01:00:00|00:01:02:00|00:02|no-audio-extension",
                          "ATMO.WAV|R1.edl|00:01:10:00|00:01:11:00|00:01|declared-not-music",
                          sub.toLower() + "|R2.edl|00:00:00:00|00:00:03:00|00:03|no-audio-extension"}));
    QCOMPARE(sheet.rows.size(), 1);
    // The window's list offers each name once to declare it music.
    QCOMPARE(NotMusicNames(sheet.notMusic), (QStringList{"DIALOG.WAV", sub, "ATMO.WAV"}));
    // The JSON keeps all six entries in the same order; entry 2 is the 40 s stretch, with its
    // seconds given as an integer.
    const QJsonArray json = CueSheetToJson(sheet).value(QStringLiteral("not_music")).toArray();
    QCOMPARE(json.size(), 6);
    QCOMPARE(json.at(2).toObject().value(QStringLiteral("reason")).toString(),
             QStringLiteral("no-audio-extension"));
    QCOMPARE(json.at(2).toObject().value(QStringLiteral("seconds")).toInteger(), 40);
}

QTEST_GUILESS_MAIN(TestProductionSheet)
#include "tst_productionsheet.moc"
