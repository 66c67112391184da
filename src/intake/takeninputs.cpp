#include "intake/takeninputs.h"

#include "app/application.h"
#include "biz/quietfailures.h"
#include "biz/raweventsbiz.h"
#include "entities/race.h"
#include "entities/vek3enum.h"
#include "models/eventflags.h"
#include "intake/handleevents.h"
#include "intake/waitingjournalrows.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// The taking thread (the GUI thread, for the keys) waits no longer for a lock
// on the journal; past it the intake journals the input, as it may wait.
constexpr int BUSY_TIMEOUT_MS = 50;

} // namespace

TakenInputs::TakenInputs() = default;
TakenInputs::~TakenInputs() = default;

Entities::EntityPtr<Entities::Race> TakenInputs::noRace()
{
    // The journal's race column takes no NULL: an empty key is no race.
    return Entities::EntityPtr<Entities::Race>::create(QVariant(QStringLiteral("")));
}

TakenInputs::EventPtr TakenInputs::takenRow(const protoTimingd::EventInput &input,
                                             const QSharedPointer<RunningRace> &race)
{
    auto row = EventPtr::create(QVariant(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const int type = input.type();
    row->setTicks(boost::optional<qint64>(input.ticks()));
    row->setPhysicalChannel(type);
    if (race) {
        row->setidRace(race->race());
        row->setLogicalChannel(race->physic2logic.value(type, 0));
    } else {
        row->setidRace(noRace());
        row->setLogicalChannel(Vek3Enum::QNO_LOGICAL_CHANNEL);
    }
    const qlonglong edge = input.edge() == protoTimingd::EDGE_RISING ? HandleEvents::EDGE_RISING_FLAG
                                                                     : HandleEvents::EDGE_FALLING_FLAG;
    row->setFlag(edge | EventFlags::TAKEN);
    return row;
}

QString TakenInputs::take(const protoTimingd::EventInput &input)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (!application)
        return QString();
    const QSharedPointer<RunningRace> race = application->getRunningRace();
    // An edge that times nothing on its channel (the release of a contact,
    // mostly) is not written: the intake drops it, and journals it itself
    // should a race where it counts be open by then.
    if (race && !HandleEvents::countsEdge(*race, input.type(), input.edge()))
        return QString();
    const EventPtr row = takenRow(input, race);
    const HandleEvents *intake = application->handleEventsThread();
    if (intake && intake->isSuspended())
        row->setFlag(row->getFlag() | EventFlags::HELD);
    if (write(row))
        return row->getidEvent().toString();
    // No intake hears of the input to journal it: kept until one runs.
    if (!intake)
        WaitingJournalRows::keep(row);
    return QString();
}

bool TakenInputs::write(const EventPtr &row)
{
    if (!row)
        return false;
    const QString path = QCoreApplication::instance()->property("DATABASE_NAME_RAW_EVENTS").toString();
    try {
        const Biz::QuietFailures quiet;
        // Another file, or this one removed: a store of the file as it is now.
        if (!m_store || path != m_path || !QFileInfo::exists(path)) {
            m_store.reset();
            m_store = std::make_unique<Biz::RawEventsBiz>();
            m_store->setBusyTimeout(BUSY_TIMEOUT_MS);
            m_path = path;
        }
        m_store->add(row);
        return true;
    } catch (const std::exception &) {
        m_store.reset();
        return false;
    }
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
