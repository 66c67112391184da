/*
 * Implements a queue entry that carries its own key, some plain numbers, two optional numbers and
 * links to a race and an event. Setters route the change through ChangeRule::assign together with
 * the signal to use, and the plain forms of Flag and Ticks are thin layers over the optional ones.
 */
#include "entities/nextto.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

NextTo::NextTo(QObject *parent)
    : QObject(parent)
{
}

// The key goes straight into the field, so no idNextToChanged is emitted. A literal 0 is taken as
// a null parent by the other constructor; a zero key has to be written as QVariant(0).
NextTo::NextTo(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idNextTo(key)
{
}

QString NextTo::get_Key() const
{
    return m_idNextTo.toString();
}

QVariant NextTo::getidNextTo() const
{
    return m_idNextTo;
}

void NextTo::setidNextTo(const QVariant &value)
{
    ChangeRule::assign(this, m_idNextTo, value, &NextTo::idNextToChanged);
}

qlonglong NextTo::getRowIndex() const
{
    return m_RowIndex;
}

void NextTo::setRowIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &NextTo::RowIndexChanged);
}

qlonglong NextTo::getBibNumber() const
{
    return m_BibNumber;
}

void NextTo::setBibNumber(const qlonglong &value)
{
    ChangeRule::assign(this, m_BibNumber, value, &NextTo::BibNumberChanged);
}

qlonglong NextTo::getRun() const
{
    return m_Run;
}

void NextTo::setRun(const qlonglong &value)
{
    ChangeRule::assign(this, m_Run, value, &NextTo::RunChanged);
}

qlonglong NextTo::getLogicalChannel() const
{
    return m_LogicalChannel;
}

void NextTo::setLogicalChannel(const qlonglong &value)
{
    ChangeRule::assign(this, m_LogicalChannel, value, &NextTo::LogicalChannelChanged);
}

boost::optional<qint64> NextTo::getFlag() const
{
    return m_Flag;
}

void NextTo::setFlag(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Flag, value, &NextTo::FlagChanged);
}

qlonglong NextTo::getFlag_() const
{
    return ChangeRule::companion(m_Flag);
}

void NextTo::setFlag(const qlonglong &value)
{
    setFlag(boost::optional<qint64>(value));
}

boost::optional<qint64> NextTo::getTicks() const
{
    return m_Ticks;
}

void NextTo::setTicks(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Ticks, value, &NextTo::TicksChanged);
}

qlonglong NextTo::getTicks_() const
{
    return ChangeRule::companion(m_Ticks);
}

void NextTo::setTicks(const qlonglong &value)
{
    // Zero is a real value here: setTicks(0) passes on a filled optional holding 0. Removing the
    // ticks takes setTicks(boost::none), which goes directly to the other overload.
    setTicks(boost::optional<qint64>(value));
}

EntityPtr<Race> NextTo::getidRace() const
{
    return m_idRace;
}

void NextTo::setidRace(const EntityPtr<Race> &value)
{
    // Race and event are set independently; nothing here checks that m_idEvent fits the new race.
    ChangeRule::assign(this, m_idRace, value, &NextTo::idRaceChanged);
}

EntityPtr<Event> NextTo::getidEvent() const
{
    return m_idEvent;
}

void NextTo::setidEvent(const EntityPtr<Event> &value)
{
    ChangeRule::assign(this, m_idEvent, value, &NextTo::idEventChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
