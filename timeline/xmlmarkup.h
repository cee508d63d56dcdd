#pragma once

// A look over XML bytes before Qt's reader parses them: the line of an element with too many attributes,
// and an encoding that hides the markup from that look (xmlmarkup.cpp says why).

#include <QByteArrayView>
#include <QString>

namespace tarvello {

/// The line of the first tag in XML bytes with more than kMaxXmlAttributes attributes, 0 when none has.
/// The bytes are read as Qt's reader reads them: UTF-8 (or another ASCII-based encoding), UTF-16 or UTF-32.
/// One pass, without parsing the document.
qint64 LineOfCrowdedXmlTag(QByteArrayView bytes);
/// The encoding the XML declaration names when LineOfCrowdedXmlTag cannot see the markup in it (UTF-7,
/// EBCDIC, ISO-2022, or a width other than that of the units found); "" for the encodings of real files:
/// UTF-8, the ASCII-based ones, UTF-16, UTF-32, or none named.
QString UnwalkableXmlEncoding(QByteArrayView bytes);

} // namespace tarvello
