// Replays every input that once broke a fuzz target (tests/fuzz/regressions/TARGET-what-it-showed) and
// the committed seed corpora through the same checks in the normal build, so the findings stay fixed
// without clang. A broken invariant aborts with its reason on stderr.

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>
#include <functional>

namespace fuzz_conversion {
// These are the targets' own entry functions; with TARVELLO_FUZZ_REPLAY defined, the libFuzzer
// entry point is left out, so all eleven can link into this one test.
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_matcher {
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_export {
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_response {
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_check {
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_audiotags {
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_xmeml {
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_fcpxml {
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_otio {
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_protools {
int TestOneInput(const uint8_t *data, size_t size);
}
namespace fuzz_xlsx {
int TestOneInput(const uint8_t *data, size_t size);
}

namespace {

using Target = std::function<int(const uint8_t *, size_t)>;

// Built once on first use. Each key is both a corpus directory name and the prefix of a regression
// file name.
const QMap<QString, Target> &targets()
{
    static const QMap<QString, Target> all{
        {QStringLiteral("fuzz_conversion"), fuzz_conversion::TestOneInput},
        {QStringLiteral("fuzz_matcher"), fuzz_matcher::TestOneInput},
        {QStringLiteral("fuzz_export"), fuzz_export::TestOneInput},
        {QStringLiteral("fuzz_response"), fuzz_response::TestOneInput},
        {QStringLiteral("fuzz_check"), fuzz_check::TestOneInput},
        {QStringLiteral("fuzz_audiotags"), fuzz_audiotags::TestOneInput},
        {QStringLiteral("fuzz_xmeml"), fuzz_xmeml::TestOneInput},
        {QStringLiteral("fuzz_fcpxml"), fuzz_fcpxml::TestOneInput},
        {QStringLiteral("fuzz_otio"), fuzz_otio::TestOneInput},
        {QStringLiteral("fuzz_protools"), fuzz_protools::TestOneInput},
        {QStringLiteral("fuzz_xlsx"), fuzz_xlsx::TestOneInput},
    };
    return all;
}

const QString kFuzzDir = QStringLiteral(TARVELLO_SOURCE_DIR "/tests/fuzz");

} // namespace

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void replays_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");

        // A missing directory lists no files and adds no rows.
        const QDir regressions(kFuzzDir + QStringLiteral("/regressions"));
        for (const QString &name : regressions.entryList(QDir::Files, QDir::Name)) {
            // The target is the text before the first '-', so "fuzz_xmeml-deep-nesting" replays
            // through fuzz_xmeml; a name without '-' is taken whole and then fails as an unknown
            // target.
            const QString target = name.section(u'-', 0, 0);
            QTest::newRow(qPrintable(name)) << target << regressions.filePath(name);
        }
        // Corpus rows are named "target/file", so they do not clash with the regression rows,
        // which are named by file alone.
        for (const QString &target : targets().keys()) {
            const QDir corpus(kFuzzDir + QStringLiteral("/corpus/") + target);
            for (const QString &name : corpus.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(target + u'/' + name)) << target << corpus.filePath(name);
        }
    }

    void replays()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        // This is checked first because a missing key looked up on the const map yields an empty
        // std::function, and calling that throws instead of failing the row.
        QVERIFY2(targets().contains(target), qPrintable("no fuzz target " + target));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Each target returns 0 whenever it returns at all; a broken invariant aborts the whole
        // test process, with its reason on stderr.
        QCOMPARE(
            targets()[target](reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0);
    }
};

// No GUI application is needed, since none of the targets opens a window.
QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
