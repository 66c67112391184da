/*
 * Holds the values of one run in memory and publishes them as Qt properties. A column that may be
 * empty appears twice: one property carries a boost::optional, which can say "no value", and its
 * twin with a trailing underscore has the bare type. Both go through one setter name, overloaded
 * on the two types, share one signal and have a single optional field between them. The id, Run
 * and idRace have one property each. The signals carry no value, so a receiver calls the getter
 * again.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"
#include "entities/optionalmetatypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// Race appears here just as the template argument of EntityPtr, so its name is enough; code that
// uses the members of a Race has to include its definition.
class Race;

// The definition of one run of a race (table RunDefinitions): its event data and
// the entries of its ten lanes. StartTime is text, as its column is.
class RunDefinition : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idRunDefinition READ getidRunDefinition WRITE setidRunDefinition NOTIFY idRunDefinitionChanged)
    Q_PROPERTY(qlonglong Run READ getRun WRITE setRun NOTIFY RunChanged)
    Q_PROPERTY(boost::optional<qint64> Heat READ getHeat WRITE setHeat NOTIFY HeatChanged)
    Q_PROPERTY(qlonglong Heat_ READ getHeat_ WRITE setHeat NOTIFY HeatChanged)
    Q_PROPERTY(boost::optional<qint64> RaceLength READ getRaceLength WRITE setRaceLength NOTIFY RaceLengthChanged)
    Q_PROPERTY(qlonglong RaceLength_ READ getRaceLength_ WRITE setRaceLength NOTIFY RaceLengthChanged)
    Q_PROPERTY(boost::optional<QString> EventName READ getEventName WRITE setEventName NOTIFY EventNameChanged)
    Q_PROPERTY(QString EventName_ READ getEventName_ WRITE setEventName NOTIFY EventNameChanged)
    Q_PROPERTY(boost::optional<QString> Sex READ getSex WRITE setSex NOTIFY SexChanged)
    Q_PROPERTY(QString Sex_ READ getSex_ WRITE setSex NOTIFY SexChanged)
    Q_PROPERTY(boost::optional<QString> Style READ getStyle WRITE setStyle NOTIFY StyleChanged)
    Q_PROPERTY(QString Style_ READ getStyle_ WRITE setStyle NOTIFY StyleChanged)
    Q_PROPERTY(boost::optional<QString> Category READ getCategory WRITE setCategory NOTIFY CategoryChanged)
    Q_PROPERTY(QString Category_ READ getCategory_ WRITE setCategory NOTIFY CategoryChanged)
    Q_PROPERTY(boost::optional<bool> IsRelay READ getIsRelay WRITE setIsRelay NOTIFY IsRelayChanged)
    Q_PROPERTY(bool IsRelay_ READ getIsRelay_ WRITE setIsRelay NOTIFY IsRelayChanged)
    Q_PROPERTY(boost::optional<qint64> Lane1 READ getLane1 WRITE setLane1 NOTIFY Lane1Changed)
    Q_PROPERTY(qlonglong Lane1_ READ getLane1_ WRITE setLane1 NOTIFY Lane1Changed)
    Q_PROPERTY(boost::optional<qint64> Lane2 READ getLane2 WRITE setLane2 NOTIFY Lane2Changed)
    Q_PROPERTY(qlonglong Lane2_ READ getLane2_ WRITE setLane2 NOTIFY Lane2Changed)
    Q_PROPERTY(boost::optional<qint64> Lane3 READ getLane3 WRITE setLane3 NOTIFY Lane3Changed)
    Q_PROPERTY(qlonglong Lane3_ READ getLane3_ WRITE setLane3 NOTIFY Lane3Changed)
    Q_PROPERTY(boost::optional<qint64> Lane4 READ getLane4 WRITE setLane4 NOTIFY Lane4Changed)
    Q_PROPERTY(qlonglong Lane4_ READ getLane4_ WRITE setLane4 NOTIFY Lane4Changed)
    Q_PROPERTY(boost::optional<qint64> Lane5 READ getLane5 WRITE setLane5 NOTIFY Lane5Changed)
    Q_PROPERTY(qlonglong Lane5_ READ getLane5_ WRITE setLane5 NOTIFY Lane5Changed)
    Q_PROPERTY(boost::optional<qint64> Lane6 READ getLane6 WRITE setLane6 NOTIFY Lane6Changed)
    Q_PROPERTY(qlonglong Lane6_ READ getLane6_ WRITE setLane6 NOTIFY Lane6Changed)
    Q_PROPERTY(boost::optional<qint64> Lane7 READ getLane7 WRITE setLane7 NOTIFY Lane7Changed)
    Q_PROPERTY(qlonglong Lane7_ READ getLane7_ WRITE setLane7 NOTIFY Lane7Changed)
    Q_PROPERTY(boost::optional<qint64> Lane8 READ getLane8 WRITE setLane8 NOTIFY Lane8Changed)
    Q_PROPERTY(qlonglong Lane8_ READ getLane8_ WRITE setLane8 NOTIFY Lane8Changed)
    Q_PROPERTY(boost::optional<qint64> Lane9 READ getLane9 WRITE setLane9 NOTIFY Lane9Changed)
    Q_PROPERTY(qlonglong Lane9_ READ getLane9_ WRITE setLane9 NOTIFY Lane9Changed)
    Q_PROPERTY(boost::optional<qint64> Lane10 READ getLane10 WRITE setLane10 NOTIFY Lane10Changed)
    Q_PROPERTY(qlonglong Lane10_ READ getLane10_ WRITE setLane10 NOTIFY Lane10Changed)
    Q_PROPERTY(boost::optional<QString> StartTime READ getStartTime WRITE setStartTime NOTIFY StartTimeChanged)
    Q_PROPERTY(QString StartTime_ READ getStartTime_ WRITE setStartTime NOTIFY StartTimeChanged)
    Q_PROPERTY(boost::optional<QString> Note READ getNote WRITE setNote NOTIFY NoteChanged)
    Q_PROPERTY(QString Note_ READ getNote_ WRITE setNote NOTIFY NoteChanged)
    Q_PROPERTY(boost::optional<QString> Extra READ getExtra WRITE setExtra NOTIFY ExtraChanged)
    Q_PROPERTY(QString Extra_ READ getExtra_ WRITE setExtra NOTIFY ExtraChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)

public:
    explicit RunDefinition(QObject *parent = nullptr);
    // A key of 7 cannot become a QObject pointer, so it picks this overload through QVariant. A
    // literal 0 is also a null pointer constant and picks the constructor above, so a zero key has
    // to be passed as QVariant(0).
    explicit RunDefinition(const QVariant &key, QObject *parent = nullptr);

    // Key has no WRITE and no NOTIFY: it cannot be assigned by name, and code that follows the id
    // connects to idRunDefinitionChanged.
    virtual QString get_Key() const;

    // A QVariant leaves the type of the id open, and a default-constructed one is invalid, not 0.
    // Test isValid() before converting, since toLongLong() turns an invalid variant into 0.
    QVariant getidRunDefinition() const;
    void setidRunDefinition(const QVariant &value);

    qlonglong getRun() const;
    void setRun(const qlonglong &value);

    // Used as a condition, the optional tells presence alone: one that holds 0 counts as true, and
    // boost::none as false.
    boost::optional<qint64> getHeat() const;
    void setHeat(const boost::optional<qint64> &value);
    // The bare return type has no empty state, so this result cannot tell an absent heat from a
    // number; ask getHeat() where that matters.
    qlonglong getHeat_() const;
    // The argument type picks the setter: setHeat(3) converts the int to qlonglong and lands here,
    // while setHeat(boost::none) fits the optional form alone. Clearing a value therefore goes
    // through that form.
    void setHeat(const qlonglong &value);

    boost::optional<qint64> getRaceLength() const;
    void setRaceLength(const boost::optional<qint64> &value);
    qlonglong getRaceLength_() const;
    void setRaceLength(const qlonglong &value);

    boost::optional<QString> getEventName() const;
    void setEventName(const boost::optional<QString> &value);
    QString getEventName_() const;
    void setEventName(const QString &value);

    boost::optional<QString> getSex() const;
    void setSex(const boost::optional<QString> &value);
    QString getSex_() const;
    void setSex(const QString &value);

    boost::optional<QString> getStyle() const;
    void setStyle(const boost::optional<QString> &value);
    QString getStyle_() const;
    void setStyle(const QString &value);

    boost::optional<QString> getCategory() const;
    void setCategory(const boost::optional<QString> &value);
    QString getCategory_() const;
    void setCategory(const QString &value);

    // There are three states: none, false and true. A plain if (getIsRelay()) also passes for a
    // stored false, because it tests presence; compare with == true to test the flag itself.
    boost::optional<bool> getIsRelay() const;
    void setIsRelay(const boost::optional<bool> &value);
    bool getIsRelay_() const;
    void setIsRelay(const bool &value);

    // The lanes have no access by index. When the number is known only at run time, the property
    // name can be built from it: for 3, property("Lane3_") calls getLane3_().
    boost::optional<qint64> getLane1() const;
    void setLane1(const boost::optional<qint64> &value);
    qlonglong getLane1_() const;
    void setLane1(const qlonglong &value);

    boost::optional<qint64> getLane2() const;
    void setLane2(const boost::optional<qint64> &value);
    qlonglong getLane2_() const;
    void setLane2(const qlonglong &value);

    boost::optional<qint64> getLane3() const;
    void setLane3(const boost::optional<qint64> &value);
    qlonglong getLane3_() const;
    void setLane3(const qlonglong &value);

    boost::optional<qint64> getLane4() const;
    void setLane4(const boost::optional<qint64> &value);
    qlonglong getLane4_() const;
    void setLane4(const qlonglong &value);

    boost::optional<qint64> getLane5() const;
    void setLane5(const boost::optional<qint64> &value);
    qlonglong getLane5_() const;
    void setLane5(const qlonglong &value);

    boost::optional<qint64> getLane6() const;
    void setLane6(const boost::optional<qint64> &value);
    qlonglong getLane6_() const;
    void setLane6(const qlonglong &value);

    boost::optional<qint64> getLane7() const;
    void setLane7(const boost::optional<qint64> &value);
    qlonglong getLane7_() const;
    void setLane7(const qlonglong &value);

    boost::optional<qint64> getLane8() const;
    void setLane8(const boost::optional<qint64> &value);
    qlonglong getLane8_() const;
    void setLane8(const qlonglong &value);

    boost::optional<qint64> getLane9() const;
    void setLane9(const boost::optional<qint64> &value);
    qlonglong getLane9_() const;
    void setLane9(const qlonglong &value);

    // A further lane needs its property pair, four accessors, signal and field added together,
    // since each Q_PROPERTY line refers to the accessors and the signal by name and the code
    // generated by moc does not compile without them.
    boost::optional<qint64> getLane10() const;
    void setLane10(const boost::optional<qint64> &value);
    qlonglong getLane10_() const;
    void setLane10(const qlonglong &value);

    // Being text, start times compare character by character: "10:05" sorts before "9:30" because
    // '1' is less than '9'. Convert them before ordering or subtracting.
    boost::optional<QString> getStartTime() const;
    void setStartTime(const boost::optional<QString> &value);
    QString getStartTime_() const;
    void setStartTime(const QString &value);

    boost::optional<QString> getNote() const;
    void setNote(const boost::optional<QString> &value);
    QString getNote_() const;
    void setNote(const QString &value);

    boost::optional<QString> getExtra() const;
    void setExtra(const boost::optional<QString> &value);
    QString getExtra_() const;
    void setExtra(const QString &value);

    // The race is not a boost::optional, so the boost::none tests used for the other columns do
    // not apply to it.
    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

signals:
    // moc writes the bodies of these signals, so a source file must not define them. Renaming one
    // means changing its NOTIFY clause as well.
    void idRunDefinitionChanged();
    void RunChanged();
    void HeatChanged();
    void RaceLengthChanged();
    void EventNameChanged();
    void SexChanged();
    void StyleChanged();
    void CategoryChanged();
    void IsRelayChanged();
    void Lane1Changed();
    void Lane2Changed();
    void Lane3Changed();
    void Lane4Changed();
    void Lane5Changed();
    void Lane6Changed();
    void Lane7Changed();
    void Lane8Changed();
    void Lane9Changed();
    void Lane10Changed();
    void StartTimeChanged();
    void NoteChanged();
    void ExtraChanged();
    void idRaceChanged();

private:
    QVariant m_idRunDefinition;
    // A bare qlonglong would begin with an indeterminate value, hence the initialiser; the
    // optionals below start empty by themselves.
    qlonglong m_Run = 0;
    boost::optional<qint64> m_Heat;
    boost::optional<qint64> m_RaceLength;
    boost::optional<QString> m_EventName;
    boost::optional<QString> m_Sex;
    boost::optional<QString> m_Style;
    boost::optional<QString> m_Category;
    boost::optional<bool> m_IsRelay;
    // No array stands behind the lanes, so code that walks the fields has to name each of the ten.
    boost::optional<qint64> m_Lane1;
    boost::optional<qint64> m_Lane2;
    boost::optional<qint64> m_Lane3;
    boost::optional<qint64> m_Lane4;
    boost::optional<qint64> m_Lane5;
    boost::optional<qint64> m_Lane6;
    boost::optional<qint64> m_Lane7;
    boost::optional<qint64> m_Lane8;
    boost::optional<qint64> m_Lane9;
    boost::optional<qint64> m_Lane10;
    boost::optional<QString> m_StartTime;
    boost::optional<QString> m_Note;
    boost::optional<QString> m_Extra;
    EntityPtr<Race> m_idRace;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
