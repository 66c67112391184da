/*
 * Exposes a group both as C++ accessors and as Qt properties, so generic code and QML can reach
 * the same fields by name. Each optional column appears as two properties, for example GroupName
 * and GroupName_, which share one field and one change signal. The group refers to its race
 * through an EntityPtr and to its bib ranges through an EntityList, while GroupBib points back
 * with its own reference.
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

// Forward declarations suffice for the reference types here. groupbib.h declares Group in the same
// way, and so neither header includes the other; including both ways would form a cycle.
class GroupBib;
class Race;

// A start group of one run (table Groups) with its bib ranges.
class Group : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idGroup READ getidGroup WRITE setidGroup NOTIFY idGroupChanged)
    Q_PROPERTY(qlonglong Run READ getRun WRITE setRun NOTIFY RunChanged)
    Q_PROPERTY(qlonglong GroupIndex READ getGroupIndex WRITE setGroupIndex NOTIFY GroupIndexChanged)
    Q_PROPERTY(boost::optional<QString> GroupName READ getGroupName WRITE setGroupName NOTIFY GroupNameChanged)
    Q_PROPERTY(QString GroupName_ READ getGroupName_ WRITE setGroupName NOTIFY GroupNameChanged)
    Q_PROPERTY(boost::optional<QDateTime> StartTime READ getStartTime WRITE setStartTime NOTIFY StartTimeChanged)
    Q_PROPERTY(QDateTime StartTime_ READ getStartTime_ WRITE setStartTime NOTIFY StartTimeChanged)
    Q_PROPERTY(boost::optional<bool> IsStartGroup READ getIsStartGroup WRITE setIsStartGroup NOTIFY IsStartGroupChanged)
    Q_PROPERTY(bool IsStartGroup_ READ getIsStartGroup_ WRITE setIsStartGroup NOTIFY IsStartGroupChanged)
    Q_PROPERTY(boost::optional<qint64> TotalLaps READ getTotalLaps WRITE setTotalLaps NOTIFY TotalLapsChanged)
    Q_PROPERTY(qlonglong TotalLaps_ READ getTotalLaps_ WRITE setTotalLaps NOTIFY TotalLapsChanged)
    Q_PROPERTY(boost::optional<qint64> Header READ getHeader WRITE setHeader NOTIFY HeaderChanged)
    Q_PROPERTY(qlonglong Header_ READ getHeader_ WRITE setHeader NOTIFY HeaderChanged)
    Q_PROPERTY(EntityList<GroupBib> GroupBibs READ getGroupBibs WRITE setGroupBibs NOTIFY GroupBibsChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)

public:
    // A parent takes ownership in the Qt way and deletes the group when it is itself destroyed.
    explicit Group(QObject *parent = nullptr);
    // explicit stops a QVariant from turning into a Group unnoticed in a call.
    explicit Group(const QVariant &key, QObject *parent = nullptr);

    // Backs the Key property, which has no change signal. A QML binding on Key is therefore not
    // re-evaluated when the key changes; idGroup is the property that notifies.
    virtual QString get_Key() const;

    QVariant getidGroup() const;
    void setidGroup(const QVariant &value);

    qlonglong getRun() const;
    void setRun(const qlonglong &value);

    qlonglong getGroupIndex() const;
    void setGroupIndex(const qlonglong &value);

    boost::optional<QString> getGroupName() const;
    // The property type decides the overload: a write to GroupName arrives here with an optional,
    // a write to GroupName_ in the QString overload below.
    void setGroupName(const boost::optional<QString> &value);
    QString getGroupName_() const;
    void setGroupName(const QString &value);

    boost::optional<QDateTime> getStartTime() const;
    void setStartTime(const boost::optional<QDateTime> &value);
    QDateTime getStartTime_() const;
    void setStartTime(const QDateTime &value);

    boost::optional<bool> getIsStartGroup() const;
    void setIsStartGroup(const boost::optional<bool> &value);
    // A bool has no third state, so code that must tell "no" from "not given" needs
    // getIsStartGroup().
    bool getIsStartGroup_() const;
    // Numbers convert to bool by a built-in conversion and choose this overload, so
    // setIsStartGroup(2) stores true.
    void setIsStartGroup(const bool &value);

    boost::optional<qint64> getTotalLaps() const;
    void setTotalLaps(const boost::optional<qint64> &value);
    qlonglong getTotalLaps_() const;
    void setTotalLaps(const qlonglong &value);

    boost::optional<qint64> getHeader() const;
    void setHeader(const boost::optional<qint64> &value);
    qlonglong getHeader_() const;
    void setHeader(const qlonglong &value);

    EntityList<GroupBib> getGroupBibs() const;
    void setGroupBibs(const EntityList<GroupBib> &value);

    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

signals:
    // The signals carry no value; a receiver reads it back through a getter. For an optional
    // column one signal serves both of its properties.
    void idGroupChanged();
    void RunChanged();
    void GroupIndexChanged();
    void GroupNameChanged();
    void StartTimeChanged();
    void IsStartGroupChanged();
    void TotalLapsChanged();
    void HeaderChanged();
    void GroupBibsChanged();
    void idRaceChanged();

private:
    // Invalid until the key constructor or setidGroup fills it.
    QVariant m_idGroup;
    qlonglong m_Run = 0;
    qlonglong m_GroupIndex = 0;
    // The optional fields start absent, unlike the two numbers above, which start at 0.
    boost::optional<QString> m_GroupName;
    boost::optional<QDateTime> m_StartTime;
    boost::optional<bool> m_IsStartGroup;
    boost::optional<qint64> m_TotalLaps;
    boost::optional<qint64> m_Header;
    EntityList<GroupBib> m_GroupBibs;
    EntityPtr<Race> m_idRace;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
