#include "cli/checkjson.h"

#include "check/timelinecheck.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <map>
#include <optional>
#include <string>

namespace tarvello::cli {

namespace {

/// Indented JSON written to a stream in 64 KB pieces. Objects are opened, filled key by key (the caller
/// gives keys in alphabetical order, as QJsonObject keeps them) and closed; the layout is that of
/// QJsonDocument's indented form, an empty array being "[" and "]" on two lines.
class JsonWriter
{
public:
    explicit JsonWriter(std::FILE *out) : fOut(out) { fBytes.reserve(kPiece + 4096); }
    ~JsonWriter() { flush(); }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    /// Starts the member `key` (plain ASCII) of the open object; its value follows.
    void key(const char *key)
    {
        item();
        fBytes += '"';
        fBytes.append(key);
        fBytes.append("\": ", 3);
        fAfterKey = true;
    }
    void value(const QString &text)
    {
        item();
        string(text);
    }
    void value(int number)
    {
        item();
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        fBytes.append(digits, size_t(end - digits));
    }
    void value(const std::optional<QString> &text)
    {
        if (text) {
            value(*text);
            return;
        }
        item();
        fBytes += "null";
    }
    template <typename Value> void member(const char *name, const Value &v)
    {
        key(name);
        value(v);
    }

private:
    static constexpr qsizetype kPiece = 64 * 1024;

    /// What comes before a value or a key: the comma after the previous item, the line break, the indent.
    void item()
    {
        if (fAfterKey) { // the value of a key stands on the key's line
            fAfterKey = false;
            return;
        }
        if (fDepth > 0) {
            if (!fFirst)
                fBytes.append(",\n", 2);
            fBytes.append(size_t(4 * fDepth), ' ');
        }
        fFirst = false;
        if (fBytes.size() >= size_t(kPiece))
            flush();
    }
    void open(char bracket)
    {
        item();
        fBytes += bracket;
        fBytes += '\n';
        ++fDepth;
        fFirst = true;
    }
    void close(char bracket)
    {
        if (!fFirst)
            fBytes += '\n';
        --fDepth;
        fBytes.append(size_t(4 * fDepth), ' ');
        fBytes += bracket;
        fFirst = false;
        if (fDepth == 0)
            fBytes += '\n';
    }
    /// Printable ASCII is written as it is; any other text is escaped by QJsonDocument itself, so that
    /// control characters, non-ASCII and lone surrogates come out exactly as it writes them.
    void string(const QString &text)
    {
        const size_t start = fBytes.size();
        fBytes.resize(start + size_t(text.size()) + 2);
        char *out = fBytes.data() + start;
        *out++ = '"';
        bool plain = true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0x7F || u == u'"' || u == u'\\') {
                plain = false;
                break;
            }
            *out++ = char(u);
        }
        if (plain) {
            *out = '"';
            return;
        }
        fBytes.resize(start);
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        fBytes.append(array.constData() + 1, size_t(array.size() - 2)); // without the brackets
    }
    void flush()
    {
        std::fwrite(fBytes.data(), 1, fBytes.size(), fOut);
        fBytes.clear();
    }

    std::FILE *fOut;
    std::string fBytes; // appended to inline, unlike a QByteArray
    int fDepth = 0;
    bool fFirst = true;
    bool fAfterKey = false;
};

} // namespace

void WriteCheckReportJson(const CheckReport &report, std::FILE *out)
{
    const bool several = report.files.size() > 1;
    JsonWriter json(out);
    json.beginObject();

    json.key("corrected");
    json.beginArray();
    for (const CorrectedRow &r : report.corrected) {
        json.beginObject();
        json.member("event", r.event);
        if (several)
            json.member("file", r.file);
        json.member("in", r.in);
        json.member("length", r.length);
        json.member("line", r.line);
        json.member("out", r.out);
        json.member("title", r.workName);
        json.endObject();
    }
    json.endArray();

    // Keys in alphabetical order, as everywhere in this object.
    std::map<QString, int> counts;
    for (const auto &[kind, count] : FindingCounts(report.findings))
        counts[kind] = count;
    json.key("counts");
    json.beginObject();
    for (const auto &[kind, count] : counts)
        json.member(kind.toLatin1().constData(), count);
    json.endObject();

    json.member("events", report.events());

    json.key("files");
    json.beginArray();
    for (qsizetype i = 0; i < report.files.size(); ++i) {
        const CheckedFile &f = report.files[i];
        json.beginObject();
        json.member("events", f.events);
        json.member("file", f.file);
        json.member("format", CheckedFileFormat(report, i));
        json.member("fps", f.fps);
        json.member("listed", f.listed);
        json.key("warnings");
        json.beginArray();
        for (const TimelineWarning &warning : f.warnings)
            json.value(TimelineWarningText(warning));
        json.endArray();
        json.endObject();
    }
    json.endArray();

    json.key("findings");
    json.beginArray();
    for (const Finding &f : report.findings) {
        json.beginObject();
        json.member("clip", f.clip);
        json.member("event", f.event);
        if (several)
            json.member("file", f.file);
        json.member("kind", f.kind);
        json.member("line", f.line);
        json.member("listed", f.listed);
        json.endObject();
    }
    json.endArray();

    json.member("fps", report.fps());
    json.member("listed", report.listed());

    json.key("totals");
    json.beginArray();
    for (const TitleTotal &t : report.totals) {
        json.beginObject();
        json.member("cues", t.cues);
        json.member("length", t.length);
        json.member("title", t.workName);
        json.endObject();
    }
    json.endArray();

    json.endObject();
}

} // namespace tarvello::cli
