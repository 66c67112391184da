/*
 * Implements the accessors of one relay place, which joins a starting order entry to an athlete.
 * Both links and the row id are changed through ChangeRule::assign with their own signals, while
 * the getters return the fields as they are.
 */
#include "entities/startinglistrelay.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

StartingListRelay::StartingListRelay(QObject *parent)
    : QObject(parent)
{
}

QString StartingListRelay::get_Key() const
{
    // Uses the place's own row id, not the entry's or the athlete's; without an id the text is
    // empty.
    return m_idStartingListRelay.toString();
}

QVariant StartingListRelay::getidStartingListRelay() const
{
    return m_idStartingListRelay;
}

void StartingListRelay::setidStartingListRelay(const QVariant &value)
{
    ChangeRule::assign(this, m_idStartingListRelay, value, &StartingListRelay::idStartingListRelayChanged);
}

EntityPtr<StartingList> StartingListRelay::getidStartingList() const
{
    return m_idStartingList;
}

void StartingListRelay::setidStartingList(const EntityPtr<StartingList> &value)
{
    ChangeRule::assign(this, m_idStartingList, value, &StartingListRelay::idStartingListChanged);
}

EntityPtr<Athlete> StartingListRelay::getidAthlete() const
{
    return m_idAthlete;
}

void StartingListRelay::setidAthlete(const EntityPtr<Athlete> &value)
{
    ChangeRule::assign(this, m_idAthlete, value, &StartingListRelay::idAthleteChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
