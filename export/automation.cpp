/*
 * Turns an automation value into one readable line of its variant tag and content, for logs and
 * messages.
 */
#include "export/automation.h"

namespace tarvello {

QString AutoValue::toString() const
{
    switch (type) {
    case VarType::Bool:
        return number ? QStringLiteral("VT_BOOL true") : QStringLiteral("VT_BOOL false");
    case VarType::I2:
        return QStringLiteral("VT_I2 %1").arg(number);
    case VarType::I4:
        return QStringLiteral("VT_I4 %1").arg(number);
    case VarType::BStr:
        return QStringLiteral("VT_BSTR \"%1\"").arg(text);
    }
    // A type outside the four enumerators falls through the switch and yields an empty string.
    return {};
}

} // namespace tarvello
