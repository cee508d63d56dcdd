#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarvello {

/// An EventListing held compactly: all lines in one text, each followed by CR LF (the form the compute
/// command reads), and where each line starts.
class ListingText
{
public:
    ListingText() = default;
    explicit ListingText(const QStringList &lines);

    qsizetype size() const { return fStarts.size(); }
    bool isEmpty() const { return fStarts.isEmpty(); }
    /// Line index without its CR LF.
    QStringView line(qsizetype index) const;
    /// Where line index starts in text(); size() gives the end of the text.
    qsizetype lineStart(qsizetype index) const
    {
        return index < fStarts.size() ? fStarts.at(index) : fText.size();
    }
    /// All lines, each followed by CR LF.
    const QString &text() const { return fText; }

    void append(QStringView line);
    /// Appends the listing line of record-in, record-out and clip name (FormatListingLine) without
    /// building it first.
    void appendListing(QStringView recordIn, QStringView recordOut, QStringView clipName);
    void clear();

    QStringList toStringList() const;
    bool operator==(const ListingText &other) const
    {
        return fText == other.fText && fStarts == other.fStarts;
    }

private:
    QString fText;
    QList<qsizetype> fStarts;
};

} // namespace tarvello
