#pragma once

#include "edl/musicpattern.h"

#include <QRegularExpression>
#include <QStringList>

// The matcher and PCRE2 side by side: every match of a text described as "[start,end) g1|g2|...", so two
// lists compare equal exactly when matches, groups and order agree.

/// The backtracking engine's reading of a pattern: dot matches line breaks too, case-sensitive.
inline QRegularExpression ReferencePattern(tarvello::MusicPattern pattern)
{
    return QRegularExpression(QString::fromUtf16(pattern == tarvello::MusicPattern::Listing
                                                     ? tarvello::kListingPattern
                                                     : tarvello::kCuePattern),
                              QRegularExpression::DotMatchesEverythingOption);
}

inline QStringList OurMatches(tarvello::MusicPattern pattern, const QString &text)
{
    QStringList out;
    qsizetype from = 0;
    while (auto m = tarvello::FindMusicMatch(pattern, text, from)) {
        QStringList groups;
        for (int g = 1; g <= m->groupCount; ++g)
            groups << m->group(text, g).toString();
        out << QStringLiteral("[%1,%2) ").arg(m->whole.begin).arg(m->whole.end) + groups.join(u'|');
        from = m->whole.end;
    }
    return out;
}

inline QStringList ReferenceMatches(const QRegularExpression &re, const QString &text)
{
    QStringList out;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QStringList groups;
        for (int g = 1; g <= re.captureCount(); ++g)
            groups << m.captured(g);
        out << QStringLiteral("[%1,%2) ").arg(m.capturedStart()).arg(m.capturedEnd()) + groups.join(u'|');
    }
    return out;
}
