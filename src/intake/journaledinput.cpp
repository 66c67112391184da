#include "intake/journaledinput.h"

#include "biz/raweventsbiz.h"
#include "intake/intakelogging.h"
#include "intake/raweventslistmodel.h"
#include "models/eventcopy.h"

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

bool journal(const Entities::EntityPtr<Entities::Event> &input)
{
    try {
        return Biz::RawEventsBiz().add(input);
    } catch (const std::exception &e) {
        qCWarning(lcIntake).noquote() << QStringLiteral("An input fed again is not journaled: %1")
                                             .arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

} // namespace

bool pushJournaledInput(int buffer, const Entities::EntityPtr<Entities::Event> &from, qint64 logicalChannel,
                        bool atFront)
{
    if (!from)
        return false;
    auto input = Entities::EntityPtr<Entities::Event>::create(newEventId());
    input->setidRace(from->getidRace());
    input->setTicks(from->getTicks());
    input->setLogicalChannel(logicalChannel);
    input->setPhysicalChannel(from->getPhysicalChannel());
    input->setRadioSpeed(from->getRadioSpeed());
    // Recovery and the locked-events box still tell where it came from.
    input->setDeviceId(from->getDeviceId());
    const bool journaled = journal(input);
    // The caller has already let go of the input it feeds again (annulled,
    // taken): a journal that refuses must not lose it, only its replay.
    if (atFront)
        RawEventsListModel::pushEventSafe(buffer, input);
    else
        RawEventsListModel::putEventSafe(buffer, input);
    return journaled;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
