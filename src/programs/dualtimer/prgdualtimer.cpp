#include "programs/dualtimer/prgdualtimer.h"

#include "entities/dtenum.h"
#include "models/dualtimeritemslistmodelex.h"
#include "race/runningrace.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

PrgDualTimer::PrgDualTimer(RunningRace *race, QObject *parent)
    : PrgBaseDual(race, parent)
    , listBeforeUp(new DualTimerItemsListModelEx(race, DTEnum::BEFORE_UP, this, this))
    , listAfterUp(new DualTimerItemsListModelEx(race, DTEnum::AFTER_UP, this, this))
    , listBeforeDown(new DualTimerItemsListModelEx(race, DTEnum::BEFORE_DOWN, this, this))
    , listAfterDown(new DualTimerItemsListModelEx(race, DTEnum::AFTER_DOWN, this, this))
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

namespace {

int colourCode(const Guarded<QVariantMap> &trackColor, int track)
{
    const QString key = QString::number(track);
    return trackColor.read([&key](const QVariantMap &colours) { return colours.value(key).toInt(); });
}

} // namespace

QString PrgDualTimer::getTrackColorString(int track) const
{
    switch (colourCode(trackColor, track)) {
    case DTEnum::RED:
        return tr("RED");
    case DTEnum::BLUE:
        return tr("BLUE");
    case DTEnum::WHITE:
        return tr("WHITE");
    case DTEnum::GREEN:
        return tr("GREEN");
    case DTEnum::YELLOW:
        return tr("YELLOW");
    default:
        return QString();
    }
}

QChar PrgDualTimer::getTrackLetter(int track) const
{
    QString letter;
    switch (colourCode(trackColor, track)) {
    case DTEnum::RED:
        letter = tr("R", "RED");
        break;
    case DTEnum::BLUE:
        letter = tr("B", "BLUE");
        break;
    case DTEnum::WHITE:
        letter = tr("W", "WHITE");
        break;
    case DTEnum::GREEN:
        letter = tr("G", "GREEN");
        break;
    case DTEnum::YELLOW:
        letter = tr("Y", "YELLOW");
        break;
    default:
        break;
    }
    return letter.isEmpty() ? QLatin1Char(' ') : letter.at(0);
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
