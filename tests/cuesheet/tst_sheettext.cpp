// Text the cue sheet's and catalogue's exports used to get wrong in every format: a NUL inside a name,
// and a right-to-left title beside a left-to-right clip name in the PDF.

#include "common/runprogram.h"
#include "common/testfiles.h"
#include "export/cuesheetexport.h"
#include "export/tablefile.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tarvello;

namespace {

const QString kNul = QStringLiteral("NIGHT") + QChar(u'\0') + QStringLiteral("DRIVE");
const QString kShown = QStringLiteral("NIGHT\uFFFDDRIVE");

/// A sheet of one cue of clip, whose work has that title and a rights holder of that name.
CueSheet oneCueSheet(const QString &clip, const QString &workTitle, const QString &holder)
{
    // 01:00:00:00 to 01:00:15:00 at 25 fps.
    const QList<CueSheetInput> cues{
        {clip, {3600 * 25, 3615 * 25}, TimelineRate{}, true, QStringLiteral("R1.edl"), clip, {}}};
    const QList<CueSheetWork> works{{clip, 1, 15, true, WorkInfo{}}};
    return BuildCueSheet(QStringLiteral("Hafen"), {QStringLiteral("R1.edl")}, cues, works,
                         [&](const QString &title) -> std::optional<WorkInfo> {
                             WorkInfo work;
                             work.workName = title;
                             work.title = workTitle;
                             work.parties = {{PartyRole::Composer, holder, QStringLiteral("GEMA"),
                                              QStringLiteral("00050013231"), 100}};
                             return work;
                         });
}

struct Word
{
    QString text;
    double x;
    double y;
};

/// The words of page 1 of a PDF with where they start, as pdftotext finds them.
QList<Word> pdfWords(const QString &path)
{
    const QString html =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                            QStringLiteral("1"), path, QStringLiteral("-")}));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"[-0-9.]+\">([^<]*)</word>"));
    QList<Word> words;
    for (const QRegularExpressionMatch &m : wordTag.globalMatch(html))
        words.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    return words;
}

} // namespace

class TestSheetText : public QObject
{
    Q_OBJECT

private slots:
    void nulNeverReachesACell_data();
    void nulNeverReachesACell();
    void rightToLeftTitleKeepsTheClipsOrder();

private:
    QTemporaryDir fDir;
};

void TestSheetText::nulNeverReachesACell_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("cue sheet, comma text") << "sheet.csv";
    QTest::newRow("cue sheet, workbook") << "sheet.xlsx";
    QTest::newRow("cue sheet, PDF") << "sheet.pdf";
    QTest::newRow("catalogue, comma text") << "catalogue.csv";
    QTest::newRow("catalogue, workbook") << "catalogue.xlsx";
}

void TestSheetText::nulNeverReachesACell()
{
    QFETCH(QString, format);
    const QString path = fDir.filePath(format);
    const CueSheet sheet = oneCueSheet(kNul + QStringLiteral(".WAV"), kNul, kNul);
    const QList<QStringList> rows{{QStringLiteral("Work Title"), QStringLiteral("Name")}, {kNul, kNul}};
    QString reason;
    bool saved = false;
    if (format == u"sheet.csv")
        saved = SaveCueSheetAsCsv(sheet, path, &reason);
    else if (format == u"sheet.xlsx")
        saved = SaveCueSheetAsXlsx(sheet, path, &reason);
    else if (format == u"sheet.pdf")
        saved = SaveCueSheetAsPdf(sheet, path, &reason);
    else if (format == u"catalogue.csv")
        saved = SaveRowsAsCsv(rows, path, u';', &reason);
    else
        saved = SaveRowsAsXlsx(rows, QStringLiteral("Werke"), path, &reason);
    QVERIFY2(saved, qPrintable(reason));

    // What a reader of the file finds: the bytes of comma text, the cells of a workbook, the PDF's text.
    QByteArray found = readAll(path);
    if (format.endsWith(u".xlsx"))
        found = run(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TARVELLO_SOURCE_DIR "/tests/cuesheet/read_workbook.py"), path});
    else if (format.endsWith(u".pdf"))
        found = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(!found.contains('\0'));
    QVERIFY(!found.contains("\\u0000"));
    // Each name whole, with the replacement character where the NUL was: the clip, the work, the holder.
    const qsizetype expected = format.startsWith(u"catalogue") ? 2 : 3;
    QVERIFY2(found.count(kShown.toUtf8()) >= expected, found.constData());
}

void TestSheetText::rightToLeftTitleKeepsTheClipsOrder()
{
    const QString path = fDir.filePath(QStringLiteral("rtl.pdf"));
    const QString arabic =
        QStringLiteral("\u0644\u064A\u0644\u0629 \u0641\u064A \u0627\u0644\u0642\u0627\u0647\u0631\u0629");
    QString reason;
    QVERIFY2(SaveCueSheetAsPdf(
                 oneCueSheet(QStringLiteral("06 SFP OVERCOME.MP3"), arabic, QStringLiteral("Ina Hafen")),
                 path, &reason),
             qPrintable(reason));
    const QList<Word> words = pdfWords(path);
    // The clip name is written twice: under the work's title in the cue row ("Clip: 06 SFP ...") and
    // after it in the totals ("... (06 SFP OVERCOME.MP3)"). On each line its words keep their order.
    QList<double> lines;
    for (const Word &word : words) {
        if (word.text.contains(u"SFP"))
            lines.append(word.y);
    }
    QCOMPARE(lines.size(), 2);
    for (const double y : std::as_const(lines)) {
        QStringList order;
        QList<Word> line;
        for (const Word &word : words) {
            if (qAbs(word.y - y) < 1 &&
                (word.text.contains(u"06") || word.text.contains(u"SFP") || word.text.contains(u"OVERCOME")))
                line.append(word);
        }
        std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.x < b.x; });
        for (const Word &word : std::as_const(line))
            order.append(word.text);
        QVERIFY2(order.join(u' ').contains(QStringLiteral("06 SFP OVERCOME.MP3")),
                 qPrintable(order.join(u' ')));
    }
}

QTEST_MAIN(TestSheetText)
#include "tst_sheettext.moc"
