/*
 * Implements only what a snapshot has beyond the shared columns: its row id, time, and the ids of
 * its event and race. Each setter sends its field and signal through ChangeRule::assign.
 */
#include "entities/historicalevent.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

HistoricalEvent::HistoricalEvent(QObject *parent)
    : QObject(parent)
{
}

QString HistoricalEvent::get_Key() const
{
    // Written in decimal, so id 17 gives "17". As the id starts at 0, objects that have not been
    // given one all return "0".
    return QString::number(m_id);
}

qlonglong HistoricalEvent::getid() const
{
    return m_id;
}

void HistoricalEvent::setid(const qlonglong &value)
{
    ChangeRule::assign(this, m_id, value, &HistoricalEvent::idChanged);
}

QDateTime HistoricalEvent::getTimestamp() const
{
    return m_Timestamp;
}

void HistoricalEvent::setTimestamp(const QDateTime &value)
{
    ChangeRule::assign(this, m_Timestamp, value, &HistoricalEvent::TimestampChanged);
}

QVariant HistoricalEvent::getidEvent() const
{
    return m_idEvent;
}

void HistoricalEvent::setidEvent(const QVariant &value)
{
    // Takes the id as it comes; no event object is looked up or linked.
    ChangeRule::assign(this, m_idEvent, value, &HistoricalEvent::idEventChanged);
}

QVariant HistoricalEvent::getidRace() const
{
    return m_idRace;
}

void HistoricalEvent::setidRace(const QVariant &value)
{
    ChangeRule::assign(this, m_idRace, value, &HistoricalEvent::idRaceChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
