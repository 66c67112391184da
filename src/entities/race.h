/*
 * Declares the race as a QObject whose columns and related lists are Qt properties, so that QML
 * can bind to them and other code can reach them by name. A write through a property runs its
 * setter, and the NOTIFY signal named beside it tells bindings to read the getter again. Columns
 * that may be absent appear twice, as a boost::optional and under the same name with a trailing
 * underscore as a plain value; the two share one field and one signal. The related rows hang off
 * the race as one EntityPtr and a set of EntityLists.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"
#include "entities/optionalmetatypes.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// These classes appear here only as template arguments of EntityPtr and EntityList, so naming them
// is enough and this header need not include theirs. Code that works with the rows themselves
// includes the header of the class it uses.
class Athlete;
class Configuration;
class Displayboard;
class DualTimerItem;
class Event;
class Group;
class NextTo;
class Point;
class RunDefinition;
class Setting;
class StartingList;

// One race: the row of table Races. The one entity that QML can create ("Race").
// A race read from a race file also carries the dynamic property "Path".
class Race : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)
    Q_PROPERTY(boost::optional<QString> Category READ getCategory WRITE setCategory NOTIFY CategoryChanged)
    Q_PROPERTY(QString Category_ READ getCategory_ WRITE setCategory NOTIFY CategoryChanged)
    Q_PROPERTY(QString RaceName READ getRaceName WRITE setRaceName NOTIFY RaceNameChanged)
    Q_PROPERTY(boost::optional<QString> Sex READ getSex WRITE setSex NOTIFY SexChanged)
    Q_PROPERTY(QString Sex_ READ getSex_ WRITE setSex NOTIFY SexChanged)
    Q_PROPERTY(boost::optional<QDateTime> RaceDate READ getRaceDate WRITE setRaceDate NOTIFY RaceDateChanged)
    Q_PROPERTY(QDateTime RaceDate_ READ getRaceDate_ WRITE setRaceDate NOTIFY RaceDateChanged)
    Q_PROPERTY(boost::optional<QString> Place READ getPlace WRITE setPlace NOTIFY PlaceChanged)
    Q_PROPERTY(QString Place_ READ getPlace_ WRITE setPlace NOTIFY PlaceChanged)
    Q_PROPERTY(boost::optional<QString> SessionId READ getSessionId WRITE setSessionId NOTIFY SessionIdChanged)
    Q_PROPERTY(QString SessionId_ READ getSessionId_ WRITE setSessionId NOTIFY SessionIdChanged)
    Q_PROPERTY(boost::optional<QString> Operator READ getOperator WRITE setOperator NOTIFY OperatorChanged)
    Q_PROPERTY(QString Operator_ READ getOperator_ WRITE setOperator NOTIFY OperatorChanged)
    Q_PROPERTY(EntityPtr<Configuration> idConfiguration READ getidConfiguration WRITE setidConfiguration NOTIFY idConfigurationChanged)
    Q_PROPERTY(EntityList<Athlete> Athletes READ getAthletes WRITE setAthletes NOTIFY AthletesChanged)
    Q_PROPERTY(EntityList<Point> Points READ getPoints WRITE setPoints NOTIFY PointsChanged)
    Q_PROPERTY(EntityList<Group> Groups READ getGroups WRITE setGroups NOTIFY GroupsChanged)
    Q_PROPERTY(EntityList<Setting> Settings READ getSettings WRITE setSettings NOTIFY SettingsChanged)
    Q_PROPERTY(EntityList<NextTo> NextTos READ getNextTos WRITE setNextTos NOTIFY NextTosChanged)
    Q_PROPERTY(EntityList<RunDefinition> RunDefinitions READ getRunDefinitions WRITE setRunDefinitions NOTIFY RunDefinitionsChanged)
    Q_PROPERTY(EntityList<Displayboard> Displayboards READ getDisplayboards WRITE setDisplayboards NOTIFY DisplayboardsChanged)
    Q_PROPERTY(EntityList<DualTimerItem> DualTimerItems READ getDualTimerItems WRITE setDualTimerItems NOTIFY DualTimerItemsChanged)
    Q_PROPERTY(EntityList<StartingList> StartingLists READ getStartingLists WRITE setStartingLists NOTIFY StartingListsChanged)
    Q_PROPERTY(EntityList<Event> Events READ getEvents WRITE setEvents NOTIFY EventsChanged)

public:
    // Can be called without arguments, which QML needs in order to create the type. Such a race
    // has no key until setidRace is called.
    explicit Race(QObject *parent = nullptr);
    // Being explicit, it keeps a bare QVariant from turning into a Race by accident in a function
    // call.
    explicit Race(const QVariant &key, QObject *parent = nullptr);

    // The key as text, whatever type the QVariant in idRace holds. It is derived at each call, so
    // it follows setidRace without a step of its own.
    virtual QString get_Key() const;

    QVariant getidRace() const;
    void setidRace(const QVariant &value);

    boost::optional<QString> getCategory() const;
    // The overload to use for clearing the column: boost::none fits an optional but not a QString.
    void setCategory(const boost::optional<QString> &value);
    QString getCategory_() const;
    // Always stores a present value, even for an empty string.
    void setCategory(const QString &value);

    // The name is a plain QString without an optional twin, so a missing name and an empty one
    // look the same to callers that only test isEmpty.
    QString getRaceName() const;
    void setRaceName(const QString &value);

    boost::optional<QString> getSex() const;
    void setSex(const boost::optional<QString> &value);
    QString getSex_() const;
    void setSex(const QString &value);

    boost::optional<QDateTime> getRaceDate() const;
    void setRaceDate(const boost::optional<QDateTime> &value);
    // Reads the date as a plain QDateTime for callers that cannot handle an optional; absence has
    // to be asked of getRaceDate.
    QDateTime getRaceDate_() const;
    void setRaceDate(const QDateTime &value);

    boost::optional<QString> getPlace() const;
    void setPlace(const boost::optional<QString> &value);
    QString getPlace_() const;
    void setPlace(const QString &value);

    boost::optional<QString> getSessionId() const;
    void setSessionId(const boost::optional<QString> &value);
    QString getSessionId_() const;
    void setSessionId(const QString &value);

    boost::optional<QString> getOperator() const;
    void setOperator(const boost::optional<QString> &value);
    QString getOperator_() const;
    void setOperator(const QString &value);

    // Returns the reference to the configuration and not its key, although the name begins with id
    // as idRace does, which is the key itself.
    EntityPtr<Configuration> getidConfiguration() const;
    void setidConfiguration(const EntityPtr<Configuration> &value);

    EntityList<Athlete> getAthletes() const;
    // Takes the complete new list. The lists below follow the same pattern, each with a field and
    // a signal of its own, so replacing one does not announce a change of another.
    void setAthletes(const EntityList<Athlete> &value);

    EntityList<Point> getPoints() const;
    void setPoints(const EntityList<Point> &value);

    EntityList<Group> getGroups() const;
    void setGroups(const EntityList<Group> &value);

    EntityList<Setting> getSettings() const;
    void setSettings(const EntityList<Setting> &value);

    EntityList<NextTo> getNextTos() const;
    void setNextTos(const EntityList<NextTo> &value);

    EntityList<RunDefinition> getRunDefinitions() const;
    void setRunDefinitions(const EntityList<RunDefinition> &value);

    EntityList<Displayboard> getDisplayboards() const;
    void setDisplayboards(const EntityList<Displayboard> &value);

    EntityList<DualTimerItem> getDualTimerItems() const;
    void setDualTimerItems(const EntityList<DualTimerItem> &value);

    EntityList<StartingList> getStartingLists() const;
    void setStartingLists(const EntityList<StartingList> &value);

    EntityList<Event> getEvents() const;
    void setEvents(const EntityList<Event> &value);

signals:
    // The signals carry no value. A receiver calls the getter to learn the new state, and it can
    // serve several properties with one slot.
    void idRaceChanged();
    // Notifies for both Category and Category_, so a binding on either form is refreshed whichever
    // setter was used. The other optional columns do the same with their signals.
    void CategoryChanged();
    void RaceNameChanged();
    void SexChanged();
    void RaceDateChanged();
    void PlaceChanged();
    void SessionIdChanged();
    void OperatorChanged();
    void idConfigurationChanged();
    void AthletesChanged();
    void PointsChanged();
    void GroupsChanged();
    void SettingsChanged();
    void NextTosChanged();
    void RunDefinitionsChanged();
    void DisplayboardsChanged();
    void DualTimerItemsChanged();
    void StartingListsChanged();
    void EventsChanged();

private:
    // Invalid until a key is given, which isValid tells apart from a key that is an empty string.
    QVariant m_idRace;
    // Starts empty, like the other optional fields, so a new race reports these columns as absent
    // and not as blank text.
    boost::optional<QString> m_Category;
    QString m_RaceName;
    boost::optional<QString> m_Sex;
    // Has two levels of missing: the optional may be empty, or it may hold a QDateTime that is
    // invalid.
    boost::optional<QDateTime> m_RaceDate;
    boost::optional<QString> m_Place;
    boost::optional<QString> m_SessionId;
    boost::optional<QString> m_Operator;
    EntityPtr<Configuration> m_idConfiguration;
    // The lists are ordinary members beside the columns. A new one needs a field, a getter, a
    // setter, a signal and a Q_PROPERTY line, and the setter has to name the matching signal.
    EntityList<Athlete> m_Athletes;
    EntityList<Point> m_Points;
    EntityList<Group> m_Groups;
    EntityList<Setting> m_Settings;
    EntityList<NextTo> m_NextTos;
    EntityList<RunDefinition> m_RunDefinitions;
    EntityList<Displayboard> m_Displayboards;
    EntityList<DualTimerItem> m_DualTimerItems;
    EntityList<StartingList> m_StartingLists;
    EntityList<Event> m_Events;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
