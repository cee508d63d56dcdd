/*
 * Reads and writes a production's decisions as a JSON document, and maps the header's fields to
 * their keys and captions. One table of header fields drives the key list, the captions, the
 * getter and the setter, so reading and writing walk the same keys in the same order. Reading
 * checks the file, the JSON, the format marker and the version before a Reader converts each
 * value, and any wrong type becomes an Error through refuse(). Saving first reads an existing file
 * so that a damaged or newer one is not overwritten, then writes everything through a QSaveFile.
 * Cue usages are held under one joined key and split back into reel, in and clip when saved.
 */
#include "cuesheet/productiondocument.h"

#include "base/errors.h"
#include "cuesheet/workfields.h"
#include "timeline/workkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tarvello {

namespace {

// Every document carries this marker under "format"; a file without it is refused before any field
// is read.
const QString kFormat = QStringLiteral("tarvello-production");

// One header field: its JSON key, the ProductionHeader member that holds it (a pointer to member,
// used as header.*member below) and its German caption.
struct HeaderField
{
    const char16_t *key;
    QString ProductionHeader::*member;
    const char16_t *caption;
};

// The order of these rows is the order of ProductionHeaderKeys(), and so of the header object
// written and read; a new header field needs only a new row here.
const HeaderField kHeader[] = {
    {u"production", &ProductionHeader::production, u"Produktion"},
    {u"episode_title", &ProductionHeader::episodeTitle, u"Episodentitel"},
    {u"episode_number", &ProductionHeader::episodeNumber, u"Episodennummer"},
    {u"production_company", &ProductionHeader::productionCompany, u"Produktionsfirma"},
    {u"production_year", &ProductionHeader::productionYear, u"Produktionsjahr"},
    {u"country", &ProductionHeader::country, u"Land"},
    {u"broadcaster", &ProductionHeader::broadcaster, u"Sender"},
    {u"first_broadcast", &ProductionHeader::firstBroadcast, u"Erstausstrahlung"},
    {u"production_number", &ProductionHeader::productionNumber, u"Produktionsnummer"},
    {u"programme_length", &ProductionHeader::programmeLength, u"Sendel\u00E4nge"},
};

// Every refusal ends by saying the file stays unchanged; this holds because reading never writes,
// and saving calls the reader before it writes anything.
[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("Produktionsdokument \"%1\" %2; die Datei bleibt unverändert")
                    .arg(QDir::toNativeSeparators(path), reason));
}

/// Reads a document's JSON; every deviation from the written form is an Error through refuse().
class Reader
{
public:
    Reader(const QString &path, const QJsonObject &root) : fPath(path), fRoot(root) {}

    // A missing or null value reads as "", so a document lacking a key loads that field empty; any
    // other non-string is reported as damage.
    QString text(const QJsonObject &object, const QString &key) const
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull())
            return {};
        if (!value.isString())
            damaged(QStringLiteral("\"%1\" ist kein Text").arg(key));
        return value.toString();
    }
    // Only a missing key gives an empty object; unlike text(), a null value here is damage.
    QJsonObject object(const QJsonObject &parent, const QString &key) const
    {
        const QJsonValue value = parent.value(key);
        if (value.isUndefined())
            return {};
        if (!value.isObject())
            damaged(QStringLiteral("\"%1\" ist kein Objekt").arg(key));
        return value.toObject();
    }
    // Looks only in the root object, so texts() and objects() take top-level keys only; a missing
    // key gives an empty list.
    QJsonArray array(const QString &key) const
    {
        const QJsonValue value = fRoot.value(key);
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            damaged(QStringLiteral("\"%1\" ist keine Liste").arg(key));
        return value.toArray();
    }
    QStringList texts(const QString &key) const
    {
        QStringList all;
        for (const QJsonValue &value : array(key)) {
            if (!value.isString())
                damaged(QStringLiteral("\"%1\" enthält etwas anderes als Text").arg(key));
            all.append(value.toString());
        }
        return all;
    }
    QList<QJsonObject> objects(const QString &key) const
    {
        QList<QJsonObject> all;
        for (const QJsonValue &value : array(key)) {
            if (!value.isObject())
                damaged(QStringLiteral("\"%1\" enthält etwas anderes als Objekte").arg(key));
            all.append(value.toObject());
        }
        return all;
    }
    // Never returns, so each caller's next line runs only on a value of the right type.
    [[noreturn]] void damaged(const QString &reason) const
    {
        refuse(fPath, QStringLiteral("ist beschädigt (%1)").arg(reason));
    }

private:
    QString fPath;
    QJsonObject fRoot;
};

} // namespace

QStringList ProductionHeaderKeys()
{
    QStringList keys;
    for (const HeaderField &f : kHeader)
        keys.append(QString::fromUtf16(f.key));
    return keys;
}

QString ProductionHeaderCaption(const QString &key)
{
    for (const HeaderField &f : kHeader) {
        if (key == QString::fromUtf16(f.key))
            return QString::fromUtf16(f.caption);
    }
    return {};
}

QString ProductionHeaderValue(const ProductionHeader &header, const QString &key)
{
    for (const HeaderField &f : kHeader) {
        if (key == QString::fromUtf16(f.key))
            return header.*f.member;
    }
    return {};
}

void SetProductionHeaderValue(ProductionHeader &header, const QString &key, const QString &value)
{
    for (const HeaderField &f : kHeader) {
        if (key == QString::fromUtf16(f.key))
            header.*f.member = value;
    }
}

// Reel is trimmed and case-folded, in is only trimmed, and clip goes through WorkKey, joined by
// '|'; SaveProductionDocument splits the key again and rejoins everything after the second part as
// the clip.
QString CueUsageKey(const QString &reel, const QString &in, const QString &clip)
{
    return reel.trimmed().toCaseFolded() + u'|' + in.trimmed() + u'|' + WorkKey(clip);
}

QString DefaultProductionDocumentPath(const QString &firstEdl)
{
    const QFileInfo edl(firstEdl);
    // completeBaseName drops only the last suffix: "/a/reel1.v2.edl" gives
    // "/a/reel1.v2.production.json".
    return edl.dir().filePath(edl.completeBaseName() + QStringLiteral(".production.json"));
}

ProductionDocument ReadProductionDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Produktionsdokument \"%1\" kann nicht gelesen werden: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        refuse(path,
               QStringLiteral("ist beschädigt (%1 an Stelle %2)").arg(error.errorString()).arg(error.offset));
    if (!json.isObject() || json.object().value(u"format").toString() != kFormat)
        refuse(path, QStringLiteral("ist kein Produktionsdokument von Tarvello"));
    const QJsonObject root = json.object();
    const QJsonValue version = root.value(u"version");
    // The version must be a whole number of at least 1: 1.0 passes, while 1.5 differs from its
    // toInt() and is refused.
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != double(version.toInt()))
        refuse(path, QStringLiteral("ist beschädigt (\"version\" ist keine Versionsnummer)"));
    // Only later versions are refused; an earlier one is read, with absent keys left empty by the
    // Reader.
    if (version.toInt() > ProductionDocument::kVersion)
        refuse(path,
               QStringLiteral(
                   "stammt von einer neueren Tarvello-Version (Version %1, dieses Programm kennt bis %2)")
                   .arg(version.toInt())
                   .arg(ProductionDocument::kVersion));

    const Reader read(path, root);
    ProductionDocument document;
    // A missing header gives an empty object, so every header field reads as "".
    const QJsonObject header = read.object(root, QStringLiteral("header"));
    for (const QString &key : ProductionHeaderKeys())
        SetProductionHeaderValue(document.header, key, read.text(header, key));
    document.edls = read.texts(QStringLiteral("edls"));
    document.fps = read.text(root, QStringLiteral("fps"));
    document.musicTracks = read.texts(QStringLiteral("music_tracks"));
    // Each entry is rekeyed through CueUsageKey, so entries that differ only in case or spacing
    // fall on one key and the later one replaces the earlier in the map.
    for (const QJsonObject &cue : read.objects(QStringLiteral("usages"))) {
        const QString code = read.text(cue, QStringLiteral("usage"));
        const std::optional<MusicUsage> usage = MusicUsageFromText(code);
        if (!usage)
            read.damaged(QStringLiteral("unbekannte Nutzung \"%1\"").arg(code));
        document.cueUsages.insert(CueUsageKey(read.text(cue, QStringLiteral("reel")),
                                              read.text(cue, QStringLiteral("in")),
                                              read.text(cue, QStringLiteral("clip"))),
                                  *usage);
    }
    document.excluded = read.texts(QStringLiteral("excluded"));
    document.music = read.texts(QStringLiteral("music"));
    // Merges are kept as written, untrimmed and in file order.
    for (const QJsonObject &merge : read.objects(QStringLiteral("merges")))
        document.merges.append(
            {read.text(merge, QStringLiteral("clip")), read.text(merge, QStringLiteral("work"))});
    return document;
}

void SaveProductionDocument(const ProductionDocument &document, const QString &path)
{
    // The read is made only for its Error: a damaged file or one from a later version throws here,
    // before anything is written.
    if (QFileInfo::exists(path))
        ReadProductionDocument(path); // a damaged or newer document is not ours to replace
    QJsonObject header;
    for (const QString &key : ProductionHeaderKeys())
        header.insert(key, ProductionHeaderValue(document.header, key));
    QJsonArray usages;
    // QMap iterates in key order, so usages are written sorted by key; reel and clip are written
    // as the key's folded parts, not as the user typed them.
    for (auto it = document.cueUsages.cbegin(); it != document.cueUsages.cend(); ++it) {
        const QStringList parts = it.key().split(u'|');
        usages.append(QJsonObject{{QStringLiteral("reel"), parts.value(0)},
                                  {QStringLiteral("in"), parts.value(1)},
                                  {QStringLiteral("clip"), parts.mid(2).join(u'|')},
                                  {QStringLiteral("usage"), MusicUsageKey(it.value())}});
    }
    QJsonArray merges;
    for (const WorkMerge &merge : document.merges)
        merges.append(
            QJsonObject{{QStringLiteral("clip"), merge.clip}, {QStringLiteral("work"), merge.work}});
    const QJsonObject root{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("version"), ProductionDocument::kVersion},
        {QStringLiteral("header"), header},
        {QStringLiteral("edls"), QJsonArray::fromStringList(document.edls)},
        {QStringLiteral("fps"), document.fps},
        {QStringLiteral("music_tracks"), QJsonArray::fromStringList(document.musicTracks)},
        {QStringLiteral("usages"), usages},
        {QStringLiteral("excluded"), QJsonArray::fromStringList(document.excluded)},
        {QStringLiteral("music"), QJsonArray::fromStringList(document.music)},
        {QStringLiteral("merges"), merges},
    };
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // QSaveFile writes a temporary file and commit() puts it in place of path, so the old file
    // stays when opening, a short write or the commit fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Produktionsdokument \"%1\" kann nicht geschrieben werden: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace tarvello
