#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace tarvello {

/// One row's fields as comma text: joined by "," with nothing around it; a field holding a character
/// U+0001..U+0020, a double quote or a comma is enclosed in double quotes with inner quotes doubled;
/// an empty field contributes nothing. {"01:00:05:00", "", "a \"b\""} gives 01:00:05:00,,"a ""b""".
QString CommaText(const QStringList &fields);

/// CommaText of fields appended to line, without a list or a copy of a field.
void AppendCommaText(QString &line, std::span<const QStringView> fields);

} // namespace tarvello
