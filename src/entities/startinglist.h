/*
 * Declares a starting order entry as a QObject with Qt properties. Each nullable column appears
 * twice, once as a boost::optional and once under the same name with a trailing underscore as a
 * plain type, for readers such as QML that work with ordinary numbers, strings and dates. Both
 * properties use the same field and the same change signal, so they cannot drift apart. The entry
 * also links to its race, its athlete and a list of relay places.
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

// Forward declarations suffice because these types appear here only as template arguments.
// StartingListRelay refers back to StartingList in the same way, so including each other's headers
// would form a cycle.
class Athlete;
class Race;
class StartingListRelay;

// One entry of a race's starting order (table StartingLists); its athlete may be null.
class StartingList : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idStartingList READ getidStartingList WRITE setidStartingList NOTIFY idStartingListChanged)
    Q_PROPERTY(boost::optional<qint64> BibNumber READ getBibNumber WRITE setBibNumber NOTIFY BibNumberChanged)
    Q_PROPERTY(qlonglong BibNumber_ READ getBibNumber_ WRITE setBibNumber NOTIFY BibNumberChanged)
    Q_PROPERTY(boost::optional<qint64> Run READ getRun WRITE setRun NOTIFY RunChanged)
    Q_PROPERTY(qlonglong Run_ READ getRun_ WRITE setRun NOTIFY RunChanged)
    Q_PROPERTY(boost::optional<qint64> Heat READ getHeat WRITE setHeat NOTIFY HeatChanged)
    Q_PROPERTY(qlonglong Heat_ READ getHeat_ WRITE setHeat NOTIFY HeatChanged)
    Q_PROPERTY(boost::optional<qint64> Lane READ getLane WRITE setLane NOTIFY LaneChanged)
    Q_PROPERTY(qlonglong Lane_ READ getLane_ WRITE setLane NOTIFY LaneChanged)
    Q_PROPERTY(boost::optional<qint64> RowIndex READ getRowIndex WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(qlonglong RowIndex_ READ getRowIndex_ WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(boost::optional<QString> Notes READ getNotes WRITE setNotes NOTIFY NotesChanged)
    Q_PROPERTY(QString Notes_ READ getNotes_ WRITE setNotes NOTIFY NotesChanged)
    Q_PROPERTY(boost::optional<QDateTime> StartTime READ getStartTime WRITE setStartTime NOTIFY StartTimeChanged)
    Q_PROPERTY(QDateTime StartTime_ READ getStartTime_ WRITE setStartTime NOTIFY StartTimeChanged)
    Q_PROPERTY(boost::optional<QDateTime> Gap READ getGap WRITE setGap NOTIFY GapChanged)
    Q_PROPERTY(QDateTime Gap_ READ getGap_ WRITE setGap NOTIFY GapChanged)
    Q_PROPERTY(boost::optional<qint64> Aux READ getAux WRITE setAux NOTIFY AuxChanged)
    Q_PROPERTY(qlonglong Aux_ READ getAux_ WRITE setAux NOTIFY AuxChanged)
    Q_PROPERTY(boost::optional<qint64> Reference READ getReference WRITE setReference NOTIFY ReferenceChanged)
    Q_PROPERTY(qlonglong Reference_ READ getReference_ WRITE setReference NOTIFY ReferenceChanged)
    Q_PROPERTY(EntityList<StartingListRelay> StartingListRelays READ getStartingListRelays WRITE setStartingListRelays NOTIFY StartingListRelaysChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)
    Q_PROPERTY(EntityPtr<Athlete> idAthlete READ getidAthlete WRITE setidAthlete NOTIFY idAthleteChanged)

public:
    explicit StartingList(QObject *parent = nullptr);
    // Builds an entry that already has its id. Being explicit, it keeps a bare QVariant from
    // turning into an entry by implicit conversion.
    explicit StartingList(const QVariant &key, QObject *parent = nullptr);

    // Text form of idStartingList. The Key property has no NOTIFY, so followers of the key listen
    // to idStartingListChanged.
    virtual QString get_Key() const;

    QVariant getidStartingList() const;
    void setidStartingList(const QVariant &value);

    boost::optional<qint64> getBibNumber() const;
    // The setters are overloaded on the argument type: boost::none or an optional selects this
    // one, an integer such as 12 selects the plain one, since that needs no user-defined
    // conversion.
    void setBibNumber(const boost::optional<qint64> &value);
    qlonglong getBibNumber_() const;
    // Write target of BibNumber_; it always leaves a number present, so a binding through that
    // property cannot empty the column.
    void setBibNumber(const qlonglong &value);

    boost::optional<qint64> getRun() const;
    void setRun(const boost::optional<qint64> &value);
    qlonglong getRun_() const;
    void setRun(const qlonglong &value);

    boost::optional<qint64> getHeat() const;
    void setHeat(const boost::optional<qint64> &value);
    qlonglong getHeat_() const;
    void setHeat(const qlonglong &value);

    boost::optional<qint64> getLane() const;
    void setLane(const boost::optional<qint64> &value);
    qlonglong getLane_() const;
    void setLane(const qlonglong &value);

    boost::optional<qint64> getRowIndex() const;
    void setRowIndex(const boost::optional<qint64> &value);
    qlonglong getRowIndex_() const;
    void setRowIndex(const qlonglong &value);

    boost::optional<QString> getNotes() const;
    void setNotes(const boost::optional<QString> &value);
    QString getNotes_() const;
    // Serves Notes_. Writing an empty string and writing boost::none are different: the first
    // keeps a note of length 0, the second removes the note.
    void setNotes(const QString &value);

    boost::optional<QDateTime> getStartTime() const;
    void setStartTime(const boost::optional<QDateTime> &value);
    QDateTime getStartTime_() const;
    void setStartTime(const QDateTime &value);

    // The gap is carried as a QDateTime, like StartTime, and not as a count of ticks or
    // milliseconds; convert before mixing it with integer times.
    boost::optional<QDateTime> getGap() const;
    void setGap(const boost::optional<QDateTime> &value);
    QDateTime getGap_() const;
    void setGap(const QDateTime &value);

    boost::optional<qint64> getAux() const;
    void setAux(const boost::optional<qint64> &value);
    qlonglong getAux_() const;
    void setAux(const qlonglong &value);

    boost::optional<qint64> getReference() const;
    void setReference(const boost::optional<qint64> &value);
    qlonglong getReference_() const;
    void setReference(const qlonglong &value);

    // Individual relay places carry their own athlete, separate from idAthlete of this entry.
    EntityList<StartingListRelay> getStartingListRelays() const;
    void setStartingListRelays(const EntityList<StartingListRelay> &value);

    // In spite of the id prefix this is a pointer to the Race entity, not its key value; the same
    // holds for idAthlete.
    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

    // Check the result before using it, as an entry may have no athlete.
    EntityPtr<Athlete> getidAthlete() const;
    void setidAthlete(const EntityPtr<Athlete> &value);

signals:
    void idStartingListChanged();
    // Notifies for both BibNumber and BibNumber_, so one emission refreshes bindings on either;
    // the other nullable columns follow the same pattern.
    void BibNumberChanged();
    void RunChanged();
    void HeatChanged();
    void LaneChanged();
    void RowIndexChanged();
    void NotesChanged();
    void StartTimeChanged();
    void GapChanged();
    void AuxChanged();
    void ReferenceChanged();
    void StartingListRelaysChanged();
    void idRaceChanged();
    void idAthleteChanged();

private:
    QVariant m_idStartingList;
    // An empty optional stands for a column without a value, and it is the initial state. Zero is
    // an ordinary value here and must not be used to mean missing.
    boost::optional<qint64> m_BibNumber;
    boost::optional<qint64> m_Run;
    boost::optional<qint64> m_Heat;
    boost::optional<qint64> m_Lane;
    boost::optional<qint64> m_RowIndex;
    boost::optional<QString> m_Notes;
    boost::optional<QDateTime> m_StartTime;
    boost::optional<QDateTime> m_Gap;
    boost::optional<qint64> m_Aux;
    boost::optional<qint64> m_Reference;
    EntityList<StartingListRelay> m_StartingListRelays;
    EntityPtr<Race> m_idRace;
    EntityPtr<Athlete> m_idAthlete;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
