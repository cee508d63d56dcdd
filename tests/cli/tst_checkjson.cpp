/*
 * Checks that cli::WriteCheckReportJson streams a CheckReport as exactly the bytes QJsonDocument
 * would write for it. documentJson builds the expected text from QJsonObject and QJsonArray
 * values. streamedJson captures the writer's output through a temporary file. reportWithTitle puts
 * one title into every string field that reaches the output, so each data row tests the writer's
 * escaping everywhere at once, and a separate test crosses the writer's piece size.
 */
#include "cli/checkjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstdio>

using namespace tarvello;

namespace {

/// The report as QJsonDocument writes it: the layout the streamed JSON must match byte for byte.
QByteArray documentJson(const CheckReport &report)
{
    // Findings and corrected rows carry a "file" key only when the report covers more than one
    // file. A single-file report leaves it out.
    const bool several = report.files.size() > 1;
    // A finding with no listed name must come out as JSON null, not as an empty string.
    const auto optional = [](const std::optional<QString> &text) {
        return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
    };
    QJsonArray findings;
    for (const Finding &f : report.findings) {
        QJsonObject o{{"kind", f.kind},
                      {"event", f.event},
                      {"line", f.line},
                      {"clip", f.clip},
                      {"listed", optional(f.listed)}};
        if (several)
            o.insert("file", f.file);
        findings.append(o);
    }
    QJsonArray corrected;
    for (const CorrectedRow &r : report.corrected) {
        QJsonObject o{{"event", r.event},   {"in", r.in},          {"out", r.out},
                      {"length", r.length}, {"title", r.workName}, {"line", r.line}};
        if (several)
            o.insert("file", r.file);
        corrected.append(o);
    }
    QJsonArray totals;
    for (const TitleTotal &t : report.totals)
        totals.append(QJsonObject{{"title", t.workName}, {"cues", t.cues}, {"length", t.length}});
    QJsonArray files;
    for (const CheckedFile &f : report.files)
        files.append(QJsonObject{{"file", f.file},
                                 {"format", "edl"},
                                 {"events", f.events},
                                 {"listed", f.listed},
                                 {"fps", f.fps},
                                 {"warnings", QJsonArray::fromStringList(TimelineWarningTexts(f.warnings))}});
    QJsonObject counts;
    // Counts each finding kind. QJsonObject keeps its keys sorted, so the streamed counts must
    // also be written in key order to match.
    for (const Finding &f : report.findings)
        counts.insert(f.kind, counts.value(f.kind).toInt() + 1);
    const QJsonObject all{{"events", report.events()},
                          {"listed", report.listed()},
                          {"findings", findings},
                          {"fps", report.fps()},
                          {"corrected", corrected},
                          {"totals", totals},
                          {"files", files},
                          {"counts", counts}};
    // Indented layout is the reference format. Any difference in spacing or line breaks fails the
    // comparison.
    return QJsonDocument(all).toJson(QJsonDocument::Indented);
}

QByteArray streamedJson(const CheckReport &report)
{
    std::FILE *file = std::tmpfile();
    // Returns a text that cannot equal any document, so a missing temporary file fails the
    // comparison instead of crashing.
    if (!file)
        return "no temporary file";
    cli::WriteCheckReportJson(report, file);
    std::fflush(file);
    // After the flush the position is at the end of everything written, so ftell gives the buffer
    // size.
    QByteArray bytes(std::ftell(file), Qt::Uninitialized);
    std::rewind(file);
    // Shrinks the buffer to the bytes actually read, so a short read cannot leave uninitialized
    // bytes in the result.
    bytes.resize(qsizetype(std::fread(bytes.data(), 1, size_t(bytes.size()), file)));
    std::fclose(file);
    return bytes;
}

// Builds a report whose title appears in a file's warning, in a finding's clip and listed name, in
// a corrected row and in a total. Each of the given files gets a 29.97 drop-frame timeline.
CheckReport reportWithTitle(const QString &title, int files)
{
    CheckReport report;
    for (int i = 0; i < files; ++i) {
        // A warning that quotes the title, so that its text goes through the same escaping.
        TimelineWarning warning;
        warning.kind = TimelineWarning::Kind::ClipWithoutDuration;
        warning.clip = title;
        warning.line = 2;
        report.files.append({QStringLiteral("reel %1.edl").arg(i + 1),
                             10,
                             2,
                             QString(),
                             QStringLiteral("29.97 DF"),
                             {warning}});
        report.timelines.append(MusicTimeline{});
        report.timelines.last().rate = *TimelineRate::fromFps(29.97, true);
    }
    // The first finding has a listed name and the second has none, so both branches of the
    // optional are written.
    report.findings.append(
        {QStringLiteral("text-removed"), report.files.first().file, QStringLiteral("003"), 7, title, title});
    report.findings.append({QStringLiteral("frame-rate-mismatch"), report.files.last().file, QString(), 1,
                            QString(), std::nullopt});
    report.corrected.append({report.files.last().file, QStringLiteral("003"), 8,
                             QStringLiteral("01:00:00:00"), QStringLiteral("01:00:10:00"),
                             QStringLiteral("00:10"), title});
    report.totals.append({title, 1, 250, QStringLiteral("00:10")});
    return report;
}

} // namespace

class TestCheckJson : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesAsDocument_data()
    {
        QTest::addColumn<CheckReport>("report");
        // An empty report checks the writer's output for empty arrays and objects.
        QTest::newRow("nothing checked") << CheckReport{};
        QTest::newRow("plain title") << reportWithTitle(QStringLiteral("SUNRISE THEME.MP3"), 1);
        QTest::newRow("two files add the file keys") << reportWithTitle(QStringLiteral("BED.WAV"), 2);
        QTest::newRow("quote, backslash, slash and DEL")
            << reportWithTitle(QStringLiteral("A \"B\" C\\D/E\x7F.WAV"), 1);
        QTest::newRow("control characters") << reportWithTitle(QStringLiteral("\x01\b\f\n\r\t\x1F.WAV"), 1);
        QTest::newRow("umlaut, euro sign and a pair outside the BMP")
            << reportWithTitle(QStringLiteral("L\u00E4nge \u20AC \U0001F3B5.MP3"), 1);
        // A high surrogate, a letter, then a low surrogate: neither half forms a pair, so each
        // stands alone.
        QTest::newRow("lone surrogates") << reportWithTitle(QString(QChar(0xD83C)) + u'X' + QChar(0xDFB5), 1);
        QTest::newRow("empty title") << reportWithTitle(QString(), 1);
    }
    void sameBytesAsDocument()
    {
        QFETCH(CheckReport, report);
        QCOMPARE(streamedJson(report), documentJson(report));
    }

    // Repeats the corrected row 5000 times, giving 5001 rows, so the streamed output spans many
    // pieces.
    void largeReportStreamsInPieces()
    {
        // Well beyond one 64 KB piece, so that pieces are joined at item boundaries.
        CheckReport report = reportWithTitle(QStringLiteral("BED.WAV"), 1);
        for (int i = 0; i < 5000; ++i)
            report.corrected.append(report.corrected.first());
        QCOMPARE(streamedJson(report), documentJson(report));
    }
};

QTEST_APPLESS_MAIN(TestCheckJson)
#include "tst_checkjson.moc"
