#include "programs/dualtimer/prgdualtimer.h"

#include "entities/dtenum.h"
#include "models/dualtimeritemslistmodelex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

PrgDualTimer::PrgDualTimer(RunningRace *race, QObject *parent)
    : PrgBaseDual(race, parent)
    , listBeforeUp(new DualTimerItemsListModelEx(race, DTEnum::BEFORE_UP, this))
    , listAfterUp(new DualTimerItemsListModelEx(race, DTEnum::AFTER_UP, this))
    , listBeforeDown(new DualTimerItemsListModelEx(race, DTEnum::BEFORE_DOWN, this))
    , listAfterDown(new DualTimerItemsListModelEx(race, DTEnum::AFTER_DOWN, this))
{
}

PrgDualTimer::~PrgDualTimer() = default;

int PrgDualTimer::getColorOfItem(int itemIndex)
{
    const QString key = QString::number(itemIndex);
    int code = 0;
    trackColor.update([&](QVariantMap &colours) {
        if (!colours.contains(key))
            colours.insert(key, QVariant());
        code = colours.value(key).toInt();
    });
    return code;
}

QString PrgDualTimer::getItemBibText(int itemIndex) const
{
    RunningRace *const open = race();
    if (!open || itemIndex < 0 || itemIndex > 3)
        return QString();
    return open->loadStringValue(open->getIdRace(), QStringLiteral("CurrentBibNumber%1").arg(itemIndex + 1), QString());
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
