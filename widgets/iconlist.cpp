#include "widgets/iconlist.h"

namespace {

struct IconSlot
{
    const char *themeName; // freedesktop icon name
    const char *file;      // bundled drawing in resources/icons
};

// Index -> meaning; index 8 has no icon.
constexpr IconSlot kSlots[IconList::kCount] = {
    {"help-about", "about"},
    {"help-contents", "help"},
    {"mail-send", "send"},
    {"document-open", "open"},
    {"accessories-calculator", "compute"},
    {"document-save", "savetext"},
    {"security-high", "warranty"},
    {"x-office-spreadsheet", "spreadsheet"},
    {nullptr, nullptr},
    {"system-software-update", "updatecheck"},
    {"go-down", "update"},
    {"application-exit", "quit"},
    {"dialog-ok", "ok"},
    {"text-html", "savehtml"},
};

} // namespace

// The icons live in the static UI library, whose resources must be registered before first use
// (outside any namespace, as Q_INIT_RESOURCE requires).
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(tarvello);
        return true;
    }();
    Q_UNUSED(done);
}

QString IconList::resourcePath(int index)
{
    if (index < 0 || index >= kCount || !kSlots[index].file)
        return {};
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kSlots[index].file));
}

QIcon IconList::icon(int index) const
{
    initResources();
    const QString path = resourcePath(index);
    if (path.isEmpty())
        return {};
    const QIcon bundled(path);
    return QIcon::fromTheme(QLatin1String(kSlots[index].themeName), bundled);
}

QIcon IconList::windowIcon()
{
    initResources();
    return QIcon(QStringLiteral(":/icons/tarvello.svg"));
}
