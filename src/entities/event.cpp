/*
 * Holds the constructors of Event and the accessors for its key, its NextTo list and its race,
 * with each setter here passing field and signal to ChangeRule::assign.
 */
#include "entities/event.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Event::Event(QObject *parent)
    : QObject(parent)
{
}

Event::Event(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idEvent(key)
{
}

QString Event::get_Key() const
{
    return m_idEvent.toString();
}

QVariant Event::getidEvent() const
{
    return m_idEvent;
}

void Event::setidEvent(const QVariant &value)
{
    ChangeRule::assign(this, m_idEvent, value, &Event::idEventChanged);
}

EntityList<NextTo> Event::getNextTos() const
{
    return m_NextTos;
}

void Event::setNextTos(const EntityList<NextTo> &value)
{
    // The whole list is replaced at once; its elements are shared pointers, so the NextTo objects
    // are not duplicated.
    ChangeRule::assign(this, m_NextTos, value, &Event::NextTosChanged);
}

EntityPtr<Race> Event::getidRace() const
{
    return m_idRace;
}

void Event::setidRace(const EntityPtr<Race> &value)
{
    ChangeRule::assign(this, m_idRace, value, &Event::idRaceChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
