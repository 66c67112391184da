/*
 * Passes each write through ChangeRule::assign, which receives the object, the field, the new
 * value and the signal belonging to that field. The bare-type setters wrap their argument in an
 * optional and hand it to the optional setter, so an optional field is written in one place. The
 * underscore getters read the same field through ChangeRule::companion. The key constructor is the
 * exception: it fills its field directly.
 */
#include "entities/group.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Group::Group(QObject *parent)
    : QObject(parent)
{
}

// Sets the key in the initialiser list, without a signal; nothing can be connected to an object
// still being built.
Group::Group(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idGroup(key)
{
}

QString Group::get_Key() const
{
    // A key of 42 gives "42". An invalid QVariant, as left by the constructor without a key, gives
    // an empty string.
    return m_idGroup.toString();
}

QVariant Group::getidGroup() const
{
    return m_idGroup;
}

void Group::setidGroup(const QVariant &value)
{
    ChangeRule::assign(this, m_idGroup, value, &Group::idGroupChanged);
}

qlonglong Group::getRun() const
{
    return m_Run;
}

void Group::setRun(const qlonglong &value)
{
    ChangeRule::assign(this, m_Run, value, &Group::RunChanged);
}

qlonglong Group::getGroupIndex() const
{
    return m_GroupIndex;
}

void Group::setGroupIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_GroupIndex, value, &Group::GroupIndexChanged);
}

boost::optional<QString> Group::getGroupName() const
{
    return m_GroupName;
}

void Group::setGroupName(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_GroupName, value, &Group::GroupNameChanged);
}

QString Group::getGroupName_() const
{
    return ChangeRule::companion(m_GroupName);
}

void Group::setGroupName(const QString &value)
{
    // The explicit optional selects the other overload. Passing value as it is would call this
    // same function again without end.
    setGroupName(boost::optional<QString>(value));
}

boost::optional<QDateTime> Group::getStartTime() const
{
    return m_StartTime;
}

void Group::setStartTime(const boost::optional<QDateTime> &value)
{
    ChangeRule::assign(this, m_StartTime, value, &Group::StartTimeChanged);
}

QDateTime Group::getStartTime_() const
{
    return ChangeRule::companion(m_StartTime);
}

void Group::setStartTime(const QDateTime &value)
{
    // An invalid QDateTime passed here still makes the start time present; absence needs
    // boost::none.
    setStartTime(boost::optional<QDateTime>(value));
}

boost::optional<bool> Group::getIsStartGroup() const
{
    return m_IsStartGroup;
}

void Group::setIsStartGroup(const boost::optional<bool> &value)
{
    ChangeRule::assign(this, m_IsStartGroup, value, &Group::IsStartGroupChanged);
}

bool Group::getIsStartGroup_() const
{
    return ChangeRule::companion(m_IsStartGroup);
}

void Group::setIsStartGroup(const bool &value)
{
    // Stores a present false for false, which differs from an absent flag.
    setIsStartGroup(boost::optional<bool>(value));
}

boost::optional<qint64> Group::getTotalLaps() const
{
    return m_TotalLaps;
}

void Group::setTotalLaps(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_TotalLaps, value, &Group::TotalLapsChanged);
}

qlonglong Group::getTotalLaps_() const
{
    return ChangeRule::companion(m_TotalLaps);
}

void Group::setTotalLaps(const qlonglong &value)
{
    // qlonglong and qint64 are the same type in Qt, so no digits are lost here.
    setTotalLaps(boost::optional<qint64>(value));
}

boost::optional<qint64> Group::getHeader() const
{
    return m_Header;
}

void Group::setHeader(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Header, value, &Group::HeaderChanged);
}

qlonglong Group::getHeader_() const
{
    return ChangeRule::companion(m_Header);
}

void Group::setHeader(const qlonglong &value)
{
    setHeader(boost::optional<qint64>(value));
}

EntityList<GroupBib> Group::getGroupBibs() const
{
    return m_GroupBibs;
}

void Group::setGroupBibs(const EntityList<GroupBib> &value)
{
    // Handles this side of the relation only. GroupBib::idGroup is a separate field with its own
    // setter, so a caller that needs both directions has to set both.
    ChangeRule::assign(this, m_GroupBibs, value, &Group::GroupBibsChanged);
}

EntityPtr<Race> Group::getidRace() const
{
    return m_idRace;
}

void Group::setidRace(const EntityPtr<Race> &value)
{
    ChangeRule::assign(this, m_idRace, value, &Group::idRaceChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
