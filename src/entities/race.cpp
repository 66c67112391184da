/*
 * Implements the reads and writes behind the properties of Race. A getter returns the stored
 * field, and a setter passes the field, the new value and the matching signal to
 * ChangeRule::assign, so storing and notifying are handled in one place. A column that may be
 * absent has a second pair of methods: the getter with a trailing underscore turns the optional
 * into a plain value through ChangeRule::companion, and the setter overload for a plain value
 * wraps it and calls the optional setter. Both forms therefore work on one field.
 */
#include "entities/race.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Race::Race(QObject *parent)
    : QObject(parent)
{
}

// Fills the key in the initializer list and not through setidRace, so idRaceChanged is not emitted
// during construction.
Race::Race(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idRace(key)
{
}

QString Race::get_Key() const
{
    // Without a key the QVariant is invalid and toString gives an empty string; a numeric key such
    // as 12 gives "12".
    return m_idRace.toString();
}

QVariant Race::getidRace() const
{
    return m_idRace;
}

void Race::setidRace(const QVariant &value)
{
    // The signal is passed as a member pointer, so a wrong name fails to compile instead of
    // failing silently at run time.
    ChangeRule::assign(this, m_idRace, value, &Race::idRaceChanged);
}

boost::optional<QString> Race::getCategory() const
{
    return m_Category;
}

void Race::setCategory(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Category, value, &Race::CategoryChanged);
}

QString Race::getCategory_() const
{
    // The result is a plain QString, so an absent category cannot be told from a stored one with
    // the same text. Use getCategory where that matters.
    return ChangeRule::companion(m_Category);
}

void Race::setCategory(const QString &value)
{
    // The explicit optional selects the other overload; passing the bare QString would call this
    // function again without end. An empty string is wrapped as well and counts as a present
    // category, so clearing the column takes the optional setter with boost::none.
    setCategory(boost::optional<QString>(value));
}

QString Race::getRaceName() const
{
    return m_RaceName;
}

void Race::setRaceName(const QString &value)
{
    ChangeRule::assign(this, m_RaceName, value, &Race::RaceNameChanged);
}

boost::optional<QString> Race::getSex() const
{
    return m_Sex;
}

void Race::setSex(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Sex, value, &Race::SexChanged);
}

QString Race::getSex_() const
{
    return ChangeRule::companion(m_Sex);
}

void Race::setSex(const QString &value)
{
    setSex(boost::optional<QString>(value));
}

boost::optional<QDateTime> Race::getRaceDate() const
{
    return m_RaceDate;
}

void Race::setRaceDate(const boost::optional<QDateTime> &value)
{
    ChangeRule::assign(this, m_RaceDate, value, &Race::RaceDateChanged);
}

QDateTime Race::getRaceDate_() const
{
    return ChangeRule::companion(m_RaceDate);
}

void Race::setRaceDate(const QDateTime &value)
{
    // A null QDateTime is wrapped too: the optional is then set while the date inside it is
    // invalid. A test for a usable date has to check both.
    setRaceDate(boost::optional<QDateTime>(value));
}

boost::optional<QString> Race::getPlace() const
{
    return m_Place;
}

void Race::setPlace(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Place, value, &Race::PlaceChanged);
}

QString Race::getPlace_() const
{
    return ChangeRule::companion(m_Place);
}

void Race::setPlace(const QString &value)
{
    setPlace(boost::optional<QString>(value));
}

boost::optional<QString> Race::getSessionId() const
{
    return m_SessionId;
}

void Race::setSessionId(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_SessionId, value, &Race::SessionIdChanged);
}

QString Race::getSessionId_() const
{
    return ChangeRule::companion(m_SessionId);
}

void Race::setSessionId(const QString &value)
{
    setSessionId(boost::optional<QString>(value));
}

boost::optional<QString> Race::getOperator() const
{
    return m_Operator;
}

void Race::setOperator(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Operator, value, &Race::OperatorChanged);
}

QString Race::getOperator_() const
{
    return ChangeRule::companion(m_Operator);
}

void Race::setOperator(const QString &value)
{
    setOperator(boost::optional<QString>(value));
}

EntityPtr<Configuration> Race::getidConfiguration() const
{
    return m_idConfiguration;
}

void Race::setidConfiguration(const EntityPtr<Configuration> &value)
{
    // The signal stands for the reference to the configuration. This class connects to nothing
    // inside the configuration, so a change to one of its fields is not announced here.
    ChangeRule::assign(this, m_idConfiguration, value, &Race::idConfigurationChanged);
}

EntityList<Athlete> Race::getAthletes() const
{
    return m_Athletes;
}

void Race::setAthletes(const EntityList<Athlete> &value)
{
    // The list is replaced as a whole. Race declares no method to add or remove one athlete, and
    // AthletesChanged carries no hint as to which entry differs.
    ChangeRule::assign(this, m_Athletes, value, &Race::AthletesChanged);
}

EntityList<Point> Race::getPoints() const
{
    return m_Points;
}

void Race::setPoints(const EntityList<Point> &value)
{
    ChangeRule::assign(this, m_Points, value, &Race::PointsChanged);
}

EntityList<Group> Race::getGroups() const
{
    return m_Groups;
}

void Race::setGroups(const EntityList<Group> &value)
{
    ChangeRule::assign(this, m_Groups, value, &Race::GroupsChanged);
}

EntityList<Setting> Race::getSettings() const
{
    return m_Settings;
}

void Race::setSettings(const EntityList<Setting> &value)
{
    ChangeRule::assign(this, m_Settings, value, &Race::SettingsChanged);
}

EntityList<NextTo> Race::getNextTos() const
{
    return m_NextTos;
}

void Race::setNextTos(const EntityList<NextTo> &value)
{
    ChangeRule::assign(this, m_NextTos, value, &Race::NextTosChanged);
}

EntityList<RunDefinition> Race::getRunDefinitions() const
{
    return m_RunDefinitions;
}

void Race::setRunDefinitions(const EntityList<RunDefinition> &value)
{
    // Hands on the list alone and makes no call to RunDefinition::setidRace, so a caller who needs
    // the reference back to this race sets it separately.
    ChangeRule::assign(this, m_RunDefinitions, value, &Race::RunDefinitionsChanged);
}

EntityList<Displayboard> Race::getDisplayboards() const
{
    return m_Displayboards;
}

void Race::setDisplayboards(const EntityList<Displayboard> &value)
{
    ChangeRule::assign(this, m_Displayboards, value, &Race::DisplayboardsChanged);
}

EntityList<DualTimerItem> Race::getDualTimerItems() const
{
    return m_DualTimerItems;
}

void Race::setDualTimerItems(const EntityList<DualTimerItem> &value)
{
    ChangeRule::assign(this, m_DualTimerItems, value, &Race::DualTimerItemsChanged);
}

EntityList<StartingList> Race::getStartingLists() const
{
    return m_StartingLists;
}

void Race::setStartingLists(const EntityList<StartingList> &value)
{
    ChangeRule::assign(this, m_StartingLists, value, &Race::StartingListsChanged);
}

EntityList<Event> Race::getEvents() const
{
    return m_Events;
}

void Race::setEvents(const EntityList<Event> &value)
{
    ChangeRule::assign(this, m_Events, value, &Race::EventsChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
