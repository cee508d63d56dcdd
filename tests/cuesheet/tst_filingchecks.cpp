/*
 * Checks the filing warnings raised for a work and for a cue, the validators for ISWC, ISRC and
 * IPI codes, and the text made for each warning. The warning rows start from readyWork(), which
 * must raise nothing, and change a field or two, so each row's expected list names exactly the
 * warnings that change causes. Whole lists are compared, so a missing, extra or reordered warning
 * fails a row. FilingWarning is fetched as a test column, hence its metatype declaration.
 */
#include "cuesheet/filingchecks.h"

#include <QTest>

using namespace tarvello;

Q_DECLARE_METATYPE(tarvello::FilingWarning)

namespace {

// Every holder gets the same society; an empty ipi means no IPI given, and a nullopt share means
// no share given.
RightsHolder party(PartyRole role, const QString &name, std::optional<double> share, const QString &ipi = {})
{
    return RightsHolder{role, name, QStringLiteral("GEMA"), ipi, share};
}

/// A work a society takes as it is: composer and publisher with IPI numbers, shares of 100 %, an ISWC
/// and an ISRC of the right form.
WorkInfo readyWork()
{
    WorkInfo work;
    work.workName = QStringLiteral("HAFEN.WAV");
    // The shares 33.33 + 33.34 + 33.33 add up to exactly 100, and the IPIs have 11, 9 and 10
    // digits, which covers the 9 to 11 digit range that the IPI text row expects.
    work.parties = {
        party(PartyRole::Composer, QStringLiteral("Ina Hafen"), 33.33, QStringLiteral("00123456789")),
        party(PartyRole::Author, QStringLiteral("Lu Wen"), 33.34, QStringLiteral("123456789")),
        party(PartyRole::Publisher, QStringLiteral("Nordton"), 33.33, QStringLiteral("1234567890"))};
    work.iswc = QStringLiteral("T-034.524.680-1");
    work.isrc = QStringLiteral("DE-A12-24-00017");
    return work;
}

} // namespace

class TestFilingChecks : public QObject
{
    Q_OBJECT

private slots:
    void warnsExactlyWhereDataIsMissingOrMalformed_data();
    void warnsExactlyWhereDataIsMissingOrMalformed();
    void codesOfTheRightForm_data();
    void codesOfTheRightForm();
    void texts_data();
    void texts();
    void cueWithoutUsage();
};

// Most rows reset work from readyWork(); "marked unpublished" and "shares short" build on the row
// before them.
void TestFilingChecks::warnsExactlyWhereDataIsMissingOrMalformed_data()
{
    using Kind = FilingWarning::Kind;
    QTest::addColumn<WorkInfo>("work");
    QTest::addColumn<QList<FilingWarning>>("warnings");

    QTest::newRow("ready") << readyWork() << QList<FilingWarning>();
    WorkInfo work = readyWork();
    // With its only composer turned into an arranger, the work raises NoComposer alone, because
    // the shares still add up to 100.
    work.parties[0].role = PartyRole::Arranger;
    QTest::newRow("arranger is no composer") << work << QList<FilingWarning>{{Kind::NoComposer}};
    work = readyWork();
    work.parties[0].role = PartyRole::ComposerAuthor;
    QTest::newRow("composer-author is a composer") << work << QList<FilingWarning>();
    work = readyWork();
    // Dropping the publisher also drops 33.33 from the sum, so the author's share is raised to
    // 66.67 to keep it at 100 and leave NoPublisher as the only warning.
    work.parties.removeLast();
    work.parties[1].share = 66.67;
    QTest::newRow("no publisher") << work << QList<FilingWarning>{{Kind::NoPublisher}};
    // Continues from "no publisher": adding a share-less placeholder publisher clears NoPublisher,
    // and the share-less holder next to holders with shares raises neither NoShares nor
    // SharesNot100.
    work.parties.append(party(PartyRole::Publisher, QStringLiteral("(unverlegt)"), std::nullopt));
    QTest::newRow("marked unpublished") << work << QList<FilingWarning>();
    work = readyWork();
    // A sum of 99.99 still raises nothing, so a shortfall of one hundredth is tolerated.
    work.parties[2].share = 33.32;
    QTest::newRow("shares one hundredth short") << work << QList<FilingWarning>();
    // The sum is 96.67, written as the same addition; the warning carries it in its fourth field,
    // with holder and code left empty.
    work.parties[2].share = 30;
    QTest::newRow("shares short") << work
                                  << QList<FilingWarning>{{Kind::SharesNot100, {}, {}, 33.33 + 33.34 + 30}};
    work = readyWork();
    // With no share anywhere the work raises NoShares alone, not SharesNot100.
    for (RightsHolder &p : work.parties)
        p.share.reset();
    QTest::newRow("no shares at all") << work << QList<FilingWarning>{{Kind::NoShares}};
    work = readyWork();
    // Eight digits is one short of the range, and the second code holds letters and hyphens. Each
    // warning carries the holder's name and the code as given, in the order of the parties.
    work.parties[1].ipi = QStringLiteral("12345678");
    work.parties[2].ipi = QStringLiteral("I-001234567-8");
    QTest::newRow("IPI too short, IPI base number")
        << work
        << QList<FilingWarning>{
               {Kind::MalformedIpi, QStringLiteral("Lu Wen"), QStringLiteral("12345678")},
               {Kind::MalformedIpi, QStringLiteral("Nordton"), QStringLiteral("I-001234567-8")}};
    work = readyWork();
    // Changing only the last digit breaks the ISWC check digit, and the ISRC loses one digit from
    // its last group. The ISWC warning comes before the ISRC one.
    work.iswc = QStringLiteral("T-034.524.680-2");
    work.isrc = QStringLiteral("DE-A12-24-0001");
    QTest::newRow("ISWC check digit, ISRC short")
        << work
        << QList<FilingWarning>{{Kind::MalformedIswc, {}, QStringLiteral("T-034.524.680-2")},
                                {Kind::MalformedIsrc, {}, QStringLiteral("DE-A12-24-0001")}};
    // An empty work raises only the two missing-role warnings: with no parties there is no share
    // warning, and empty codes are not reported as malformed.
    QTest::newRow("nothing known") << WorkInfo{}
                                   << QList<FilingWarning>{{Kind::NoComposer}, {Kind::NoPublisher}};
}

void TestFilingChecks::warnsExactlyWhereDataIsMissingOrMalformed()
{
    QFETCH(WorkInfo, work);
    QFETCH(QList<FilingWarning>, warnings);
    QCOMPARE(WorkFilingWarnings(work), warnings);
}

void TestFilingChecks::texts_data()
{
    using Kind = FilingWarning::Kind;
    QTest::addColumn<FilingWarning>("warning");
    QTest::addColumn<QString>("text");
    // The sum is written with a decimal comma; 110.01 keeps its two decimals and 90.0 shows none.
    QTest::newRow("sum in German notation, no trailing zeros")
        << FilingWarning{Kind::SharesNot100, {}, {}, 110.01} << "Anteile ergeben 110,01 % statt 100 %";
    QTest::newRow("whole sum") << FilingWarning{Kind::SharesNot100, {}, {}, 90.0}
                               << "Anteile ergeben 90 % statt 100 %";
    QTest::newRow("IPI names holder and code")
        << FilingWarning{Kind::MalformedIpi, QStringLiteral("Lu Wen"), QStringLiteral("12345678")}
        << "IPI-Nummer von Lu Wen ist nicht 9 bis 11 Ziffern lang: \"12345678\"";
    QTest::newRow("ISWC") << FilingWarning{Kind::MalformedIswc, {}, QStringLiteral("T-1")}
                          << "ISWC \"T-1\" ist fehlerhaft (erwartet T, neun Ziffern und die Prüfziffer)";
}

void TestFilingChecks::texts()
{
    QFETCH(FilingWarning, warning);
    QFETCH(QString, text);
    QCOMPARE(FilingWarningText(warning), text);
}

// Each row names the validator by kind, then the code and whether it must pass.
void TestFilingChecks::codesOfTheRightForm_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    // An ISWC passes with or without its separators, and a check digit of 0 is accepted.
    QTest::newRow("ISWC plain") << "iswc"
                                << "T0345246801" << true;
    QTest::newRow("ISWC check digit 0") << "iswc"
                                        << "T-000.000.001-0" << true;
    // Eight digits plus the check digit, nine in all, is refused, as is a code without the leading
    // T.
    QTest::newRow("ISWC nine digits only") << "iswc"
                                           << "T-034.524.68-1" << false;
    QTest::newRow("ISWC without T") << "iswc"
                                    << "0345246801" << false;
    QTest::newRow("ISRC plain") << "isrc"
                                << "USRC17607839" << true;
    // The first two characters of an ISRC must be letters and the year digits must be digits.
    QTest::newRow("ISRC digit in country") << "isrc"
                                           << "U1RC17607839" << false;
    QTest::newRow("ISRC letter in year") << "isrc"
                                         << "USRC1A607839" << false;
    QTest::newRow("IPI eleven digits") << "ipi"
                                       << "00014107338" << true;
    QTest::newRow("IPI twelve digits") << "ipi"
                                       << "000141073381" << false;
    // Blanks inside an IPI are ignored, so these nine digits pass; twelve digits are refused.
    QTest::newRow("IPI with blanks") << "ipi"
                                     << "141 073 381" << true;
}

void TestFilingChecks::codesOfTheRightForm()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(bool, valid);
    // Any kind other than "iswc" or "isrc" goes to IsValidIpi.
    const bool result = kind == u"iswc"   ? IsValidIswc(code)
                        : kind == u"isrc" ? IsValidIsrc(code)
                                          : IsValidIpi(code);
    QCOMPARE(result, valid);
}

void TestFilingChecks::cueWithoutUsage()
{
    // A ready work with a usage gives no cue warning; with Unspecified it gives NoUsage and
    // nothing else.
    QCOMPARE(CueFilingWarnings(readyWork(), MusicUsage::MainTitle), QList<FilingWarning>());
    QCOMPARE(CueFilingWarnings(readyWork(), MusicUsage::Unspecified),
             QList<FilingWarning>{{FilingWarning::Kind::NoUsage}});
}

QTEST_APPLESS_MAIN(TestFilingChecks)
#include "tst_filingchecks.moc"
