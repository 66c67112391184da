/*
 * Supplies defaults for timing programs: the three usual input lines, and the handling of an event
 * edit, which becomes a reload message in the program's queue.
 */
#include "race/timingprogram.h"

#include "app/utils.h"
#include "entities/vek3enum.h"

namespace Wenlo {
namespace Vek3 {
namespace UI {

TimingProgram::TimingProgram(RunningRace *race, QObject *parent)
    : QObject(parent)
    , m_race(race)
{
}

TimingProgram::~TimingProgram() = default;

// The message does not say which race or event changed, so whoever handles it cannot tell; an
// override still has both at hand.
void TimingProgram::eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList)
{
    Q_UNUSED(race)
    Q_UNUSED(event)
    postReload(fromEventList);
}

TimingLines TimingProgram::timingLines() const
{
    return {{Vek3Enum::QSTART_LINE, Vek3Enum::QSTART, tr("start")},
            {Vek3Enum::QLAP_LINE, Vek3Enum::QLAP1, tr("intermediate")},
            {Vek3Enum::QSTOP_LINE, Vek3Enum::QSTOP, tr("finish")}};
}

void TimingProgram::postReload(bool fromEventList)
{
    if (!fromEventList)
        return;
    // Edits coalesce into one pending reload.
    QVariant value1;
    QVariant value2;
    if (!Utils::findMessage(PROGRAM_QUEUE, RELOAD_MESSAGE, value1, value2, false))
        Utils::postMessage(PROGRAM_QUEUE, RELOAD_MESSAGE);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
