#include "cuesheet/filingchecks.h"

#include <QTest>

using namespace tarvello;

namespace {

RightsHolder party(PartyRole role, const QString &name, std::optional<double> share, const QString &ipi = {})
{
    return RightsHolder{role, name, QStringLiteral("GEMA"), ipi, share};
}

/// A work a society takes as it is: composer and publisher with IPI numbers, shares of 100 %, an ISWC
/// and an ISRC of the right form.
WorkInfo readyWork()
{
    WorkInfo work;
    work.title = QStringLiteral("HAFEN.WAV");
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
    void cueWithoutUsage();
};

void TestFilingChecks::warnsExactlyWhereDataIsMissingOrMalformed_data()
{
    QTest::addColumn<WorkInfo>("work");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("ready") << readyWork() << QStringList();
    WorkInfo work = readyWork();
    work.parties[0].role = PartyRole::Arranger;
    QTest::newRow("arranger is no composer") << work << QStringList{"Kein Komponist angegeben"};
    work = readyWork();
    work.parties[0].role = PartyRole::ComposerAuthor;
    QTest::newRow("composer-author is a composer") << work << QStringList();
    work = readyWork();
    work.parties.removeLast();
    work.parties[1].share = 66.67;
    QTest::newRow("no publisher") << work
                                  << QStringList{"Kein Verlag angegeben und nicht als unverlegt markiert"};
    work.parties.append(party(PartyRole::Publisher, QStringLiteral("(unverlegt)"), std::nullopt));
    QTest::newRow("marked unpublished") << work << QStringList();
    work = readyWork();
    work.parties[2].share = 33.32;
    QTest::newRow("shares one hundredth short") << work << QStringList();
    work.parties[2].share = 30;
    QTest::newRow("shares short") << work << QStringList{"Anteile ergeben 96,67 % statt 100 %"};
    work.parties[2].share = 43.34;
    QTest::newRow("shares over") << work << QStringList{"Anteile ergeben 110,01 % statt 100 %"};
    work = readyWork();
    for (RightsHolder &p : work.parties)
        p.share.reset();
    QTest::newRow("no shares at all") << work << QStringList{"Keine Anteile angegeben"};
    work = readyWork();
    work.parties[1].ipi = QStringLiteral("12345678");
    work.parties[2].ipi = QStringLiteral("I-001234567-8");
    QTest::newRow("IPI too short, IPI base number")
        << work
        << QStringList{"IPI-Nummer von Lu Wen ist nicht 9 bis 11 Ziffern lang: \"12345678\"",
                       "IPI-Nummer von Nordton ist nicht 9 bis 11 Ziffern lang: \"I-001234567-8\""};
    work = readyWork();
    work.iswc = QStringLiteral("T-034.524.680-2");
    work.isrc = QStringLiteral("DE-A12-24-0001");
    QTest::newRow("ISWC check digit, ISRC short")
        << work
        << QStringList{
               "ISWC \"T-034.524.680-2\" ist fehlerhaft (erwartet T, neun Ziffern und die Prüfziffer)",
               "ISRC \"DE-A12-24-0001\" ist fehlerhaft (erwartet wie DE-A12-24-00017)"};
    QTest::newRow("nothing known") << WorkInfo{}
                                   << QStringList{"Kein Komponist angegeben",
                                                  "Kein Verlag angegeben und nicht als unverlegt markiert"};
}

void TestFilingChecks::warnsExactlyWhereDataIsMissingOrMalformed()
{
    QFETCH(WorkInfo, work);
    QFETCH(QStringList, warnings);
    QCOMPARE(WorkFilingWarnings(work), warnings);
}

void TestFilingChecks::codesOfTheRightForm_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ISWC plain") << "iswc"
                                << "T0345246801" << true;
    QTest::newRow("ISWC check digit 0") << "iswc"
                                        << "T-000.000.001-0" << true;
    QTest::newRow("ISWC nine digits only") << "iswc"
                                           << "T-034.524.68-1" << false;
    QTest::newRow("ISWC without T") << "iswc"
                                    << "0345246801" << false;
    QTest::newRow("ISRC plain") << "isrc"
                                << "USRC17607839" << true;
    QTest::newRow("ISRC digit in country") << "isrc"
                                           << "U1RC17607839" << false;
    QTest::newRow("ISRC letter in year") << "isrc"
                                         << "USRC1A607839" << false;
    QTest::newRow("IPI eleven digits") << "ipi"
                                       << "00014107338" << true;
    QTest::newRow("IPI twelve digits") << "ipi"
                                       << "000141073381" << false;
    QTest::newRow("IPI with blanks") << "ipi"
                                     << "141 073 381" << true;
}

void TestFilingChecks::codesOfTheRightForm()
{
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(bool, valid);
    const bool result = kind == u"iswc"   ? IsValidIswc(code)
                        : kind == u"isrc" ? IsValidIsrc(code)
                                          : IsValidIpi(code);
    QCOMPARE(result, valid);
}

void TestFilingChecks::cueWithoutUsage()
{
    QCOMPARE(CueFilingWarnings(readyWork(), MusicUsage::MainTitle), QStringList());
    QCOMPARE(CueFilingWarnings(readyWork(), MusicUsage::Unspecified), QStringList{"Keine Nutzung angegeben"});
}

QTEST_APPLESS_MAIN(TestFilingChecks)
#include "tst_filingchecks.moc"
