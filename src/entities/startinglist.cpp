/*
 * Implements the accessors of a starting order entry. A nullable column has two faces over one
 * optional field: one getter and setter pass the optional itself, while the getter ending in an
 * underscore returns a plain value from ChangeRule::companion and the plain-value setter wraps its
 * argument and forwards to the optional setter. Every setter therefore ends in ChangeRule::assign
 * with the field's signal, and both faces share one change path. The id, the relay list and the
 * links to race and athlete have a single face each.
 */
#include "entities/startinglist.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

// Leaves the id invalid and the optional fields empty, so get_Key gives an empty string until an
// id is set.
StartingList::StartingList(QObject *parent)
    : QObject(parent)
{
}

// Stores the key in the initialiser list and not through setidStartingList, so
// idStartingListChanged is not emitted; nothing could be connected to an object still under
// construction.
StartingList::StartingList(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idStartingList(key)
{
}

QString StartingList::get_Key() const
{
    return m_idStartingList.toString();
}

QVariant StartingList::getidStartingList() const
{
    return m_idStartingList;
}

void StartingList::setidStartingList(const QVariant &value)
{
    ChangeRule::assign(this, m_idStartingList, value, &StartingList::idStartingListChanged);
}

boost::optional<qint64> StartingList::getBibNumber() const
{
    return m_BibNumber;
}

// This overload is the way to clear the number: boost::none stores an empty optional, which the
// plain overload cannot do.
void StartingList::setBibNumber(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_BibNumber, value, &StartingList::BibNumberChanged);
}

// A plain number cannot carry the empty state separately, so callers that must tell a missing bib
// from a number need getBibNumber.
qlonglong StartingList::getBibNumber_() const
{
    return ChangeRule::companion(m_BibNumber);
}

void StartingList::setBibNumber(const qlonglong &value)
{
    // The explicit wrap selects the optional overload; passing value as it is would pick this same
    // overload and recurse without end. setBibNumber(0) therefore stores a present 0, not an empty
    // field.
    setBibNumber(boost::optional<qint64>(value));
}

boost::optional<qint64> StartingList::getRun() const
{
    return m_Run;
}

void StartingList::setRun(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Run, value, &StartingList::RunChanged);
}

qlonglong StartingList::getRun_() const
{
    return ChangeRule::companion(m_Run);
}

void StartingList::setRun(const qlonglong &value)
{
    setRun(boost::optional<qint64>(value));
}

boost::optional<qint64> StartingList::getHeat() const
{
    return m_Heat;
}

void StartingList::setHeat(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Heat, value, &StartingList::HeatChanged);
}

qlonglong StartingList::getHeat_() const
{
    return ChangeRule::companion(m_Heat);
}

void StartingList::setHeat(const qlonglong &value)
{
    setHeat(boost::optional<qint64>(value));
}

boost::optional<qint64> StartingList::getLane() const
{
    return m_Lane;
}

void StartingList::setLane(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Lane, value, &StartingList::LaneChanged);
}

qlonglong StartingList::getLane_() const
{
    return ChangeRule::companion(m_Lane);
}

void StartingList::setLane(const qlonglong &value)
{
    setLane(boost::optional<qint64>(value));
}

boost::optional<qint64> StartingList::getRowIndex() const
{
    return m_RowIndex;
}

void StartingList::setRowIndex(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &StartingList::RowIndexChanged);
}

qlonglong StartingList::getRowIndex_() const
{
    return ChangeRule::companion(m_RowIndex);
}

void StartingList::setRowIndex(const qlonglong &value)
{
    setRowIndex(boost::optional<qint64>(value));
}

boost::optional<QString> StartingList::getNotes() const
{
    return m_Notes;
}

void StartingList::setNotes(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Notes, value, &StartingList::NotesChanged);
}

QString StartingList::getNotes_() const
{
    return ChangeRule::companion(m_Notes);
}

void StartingList::setNotes(const QString &value)
{
    // An empty QString still becomes a present value, so this path leaves an empty note, never a
    // null one.
    setNotes(boost::optional<QString>(value));
}

boost::optional<QDateTime> StartingList::getStartTime() const
{
    return m_StartTime;
}

void StartingList::setStartTime(const boost::optional<QDateTime> &value)
{
    ChangeRule::assign(this, m_StartTime, value, &StartingList::StartTimeChanged);
}

QDateTime StartingList::getStartTime_() const
{
    return ChangeRule::companion(m_StartTime);
}

void StartingList::setStartTime(const QDateTime &value)
{
    // An invalid QDateTime is wrapped like any other, so the field then counts as present although
    // its date is not valid.
    setStartTime(boost::optional<QDateTime>(value));
}

boost::optional<QDateTime> StartingList::getGap() const
{
    return m_Gap;
}

void StartingList::setGap(const boost::optional<QDateTime> &value)
{
    ChangeRule::assign(this, m_Gap, value, &StartingList::GapChanged);
}

QDateTime StartingList::getGap_() const
{
    return ChangeRule::companion(m_Gap);
}

void StartingList::setGap(const QDateTime &value)
{
    setGap(boost::optional<QDateTime>(value));
}

boost::optional<qint64> StartingList::getAux() const
{
    return m_Aux;
}

void StartingList::setAux(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Aux, value, &StartingList::AuxChanged);
}

qlonglong StartingList::getAux_() const
{
    return ChangeRule::companion(m_Aux);
}

void StartingList::setAux(const qlonglong &value)
{
    setAux(boost::optional<qint64>(value));
}

boost::optional<qint64> StartingList::getReference() const
{
    return m_Reference;
}

void StartingList::setReference(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Reference, value, &StartingList::ReferenceChanged);
}

qlonglong StartingList::getReference_() const
{
    return ChangeRule::companion(m_Reference);
}

void StartingList::setReference(const qlonglong &value)
{
    setReference(boost::optional<qint64>(value));
}

// Changes made to the returned list do not pass through ChangeRule::assign; hand the edited list
// to setStartingListRelays to take the normal change path.
EntityList<StartingListRelay> StartingList::getStartingListRelays() const
{
    return m_StartingListRelays;
}

void StartingList::setStartingListRelays(const EntityList<StartingListRelay> &value)
{
    ChangeRule::assign(this, m_StartingListRelays, value, &StartingList::StartingListRelaysChanged);
}

EntityPtr<Race> StartingList::getidRace() const
{
    return m_idRace;
}

void StartingList::setidRace(const EntityPtr<Race> &value)
{
    ChangeRule::assign(this, m_idRace, value, &StartingList::idRaceChanged);
}

EntityPtr<Athlete> StartingList::getidAthlete() const
{
    return m_idAthlete;
}

void StartingList::setidAthlete(const EntityPtr<Athlete> &value)
{
    ChangeRule::assign(this, m_idAthlete, value, &StartingList::idAthleteChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
