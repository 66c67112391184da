// SystemHw: the labels and variant tests of the maker's radio and Bluetooth
// device names (a model code, variant digits, the serial number last).

#include "devices/systemhw.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr int SERIAL_NUMBER_LENGTH = 6;

struct ModelLabel
{
    const char *prefix;
    const char *label;
};

// In the order they are tested: a longer code before the plain one it
// begins with.
const ModelLabel MODEL_LABELS[] = {
    {"PNR", "Pennet SN"},
    {"TLR1", "Tarlo 500mW SN"},
    {"TLR", "Tarlo SN"},
    {"TVX", "Tavix SN"},
    {"MRV1", "Mirvel 500mW SN"},
    {"MRV002", "Mirvel (No Radio) SN"},
    {"MRV004", "Mirvel (Light) SN"},
    {"MRV", "Mirvel SN"},
};

bool hasPrefix(const QString &name, const char *prefix)
{
    return name.startsWith(QLatin1String(prefix), Qt::CaseSensitive);
}

} // namespace

QString SystemHw::deviceDisplayName(const QString &name)
{
    for (const ModelLabel &model : MODEL_LABELS) {
        if (hasPrefix(name, model.prefix))
            return QLatin1String(model.label) + name.right(SERIAL_NUMBER_LENGTH);
    }
    return name;
}

bool SystemHw::getIsTarlo500(const QString &name) const
{
    return hasPrefix(name, "TLR1");
}

bool SystemHw::getIsMirvel500(const QString &name) const
{
    return hasPrefix(name, "MRV1");
}

bool SystemHw::getIsMirvelNoRadio(const QString &name) const
{
    return hasPrefix(name, "MRV002");
}

bool SystemHw::getIsMirvelLight(const QString &name) const
{
    return hasPrefix(name, "MRV004");
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
