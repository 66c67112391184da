/*
 * Implements the stored columns of a ranking row and a quick way to its rank. The columns follow
 * one pattern: setters go through ChangeRule::assign with their own signal, and the plain forms of
 * optional columns go through ChangeRule::companion or wrap the value. The rank lives in the
 * dynamic property "Rank" and is mirrored in m_rank, which counts only while m_rankKnown is true.
 * setRank writes both, and event drops the mirror when the property changes by name, so rank does
 * not return an outdated number.
 */
#include "entities/ranking.h"

#include "entities/changerule.h"

#include <QDynamicPropertyChangeEvent>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Ranking::Ranking(QObject *parent)
    : QObject(parent)
{
}

// Sets only the key. The numbers keep the zeros from their declarations, the optionals stay empty
// and no signal is emitted.
Ranking::Ranking(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idRanking(key)
{
}

namespace {

// One spelling for the read, the write and the test in event. If they differed, a set by name
// would no longer end the shortcut.
const char *const RANK_NAME = "Rank";

} // namespace

QVariant Ranking::rank() const
{
    // After setRank(3) this gives 3 from the field. After a later setProperty("Rank", 5) the flag
    // is off and the property is read, which gives 5. A row that was never ranked gives an invalid
    // QVariant, not 0.
    return m_rankKnown ? QVariant(m_rank) : property(RANK_NAME);
}

void Ranking::setRank(int value)
{
    // Kept first: whatever the property's change event reaches reads the new
    // rank. The event ends the shortcut as for a set by name; it holds again
    // once the property is set.
    m_rank = value;
    // Must be on before setProperty, because event filters see the change event before event does
    // and may ask for the rank.
    m_rankKnown = true;
    // Qt sends the change event within this call, so event has already run when it returns.
    // Setting the value the property already holds sends no event, and the flag then simply stays
    // on.
    setProperty(RANK_NAME, value);
    m_rankKnown = true;
}

bool Ranking::event(QEvent *event)
{
    // The type is tested first because the cast is valid only for this kind of event. Qt sends it
    // for a removal too, so after setProperty with an invalid QVariant the old number is dropped
    // and rank reports that there is none. Other dynamic properties leave the flag alone.
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == RANK_NAME)
        m_rankKnown = false;
    // The base class still gets each event, since QObject handles deferred deletion, timers and
    // queued calls there.
    return QObject::event(event);
}

QString Ranking::get_Key() const
{
    // Gives an empty string as long as the row has no key.
    return m_idRanking.toString();
}

QSharedPointer<Ranking> Ranking::copy() const
{
    // Member by member: a ranked list copies thousands of rows at a time,
    // and a new row has nobody to notify.
    const auto row = QSharedPointer<Ranking>::create();
    // The key is copied as well, so both rows return the same get_Key and a lookup by key cannot
    // tell them apart. A column added to the class must also be added to this list, or copies will
    // silently carry its default.
    row->m_idRanking = m_idRanking;
    row->m_idRankingSet = m_idRankingSet;
    row->m_BibNumber = m_BibNumber;
    row->m_Run = m_Run;
    row->m_LogicalChannel = m_LogicalChannel;
    row->m_Heat = m_Heat;
    row->m_Sex = m_Sex;
    row->m_Category = m_Category;
    row->m_Challenge = m_Challenge;
    row->m_RankingGroup = m_RankingGroup;
    row->m_Lap = m_Lap;
    row->m_Penalty = m_Penalty;
    row->m_NetTime = m_NetTime;
    row->m_EventTime = m_EventTime;
    row->m_EventIndex = m_EventIndex;
    row->m_RankingFlag = m_RankingFlag;
    row->m_Flag = m_Flag;
    row->m_RankingPenalty = m_RankingPenalty;
    row->m_RankingNetTime = m_RankingNetTime;
    // m_rank and m_rankKnown are left at their defaults: the copy is unranked until setRank is
    // called on it, and rankOf gives 0 for it. It has no QObject parent either, so its lifetime
    // rests with the shared pointers.
    return row;
}

QVariant Ranking::getidRanking() const
{
    return m_idRanking;
}

void Ranking::setidRanking(const QVariant &value)
{
    ChangeRule::assign(this, m_idRanking, value, &Ranking::idRankingChanged);
}

QVariant Ranking::getidRankingSet() const
{
    return m_idRankingSet;
}

void Ranking::setidRankingSet(const QVariant &value)
{
    ChangeRule::assign(this, m_idRankingSet, value, &Ranking::idRankingSetChanged);
}

qlonglong Ranking::getBibNumber() const
{
    return m_BibNumber;
}

void Ranking::setBibNumber(const qlonglong &value)
{
    ChangeRule::assign(this, m_BibNumber, value, &Ranking::BibNumberChanged);
}

qlonglong Ranking::getRun() const
{
    return m_Run;
}

void Ranking::setRun(const qlonglong &value)
{
    ChangeRule::assign(this, m_Run, value, &Ranking::RunChanged);
}

qlonglong Ranking::getLogicalChannel() const
{
    return m_LogicalChannel;
}

void Ranking::setLogicalChannel(const qlonglong &value)
{
    ChangeRule::assign(this, m_LogicalChannel, value, &Ranking::LogicalChannelChanged);
}

boost::optional<qint64> Ranking::getHeat() const
{
    return m_Heat;
}

void Ranking::setHeat(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Heat, value, &Ranking::HeatChanged);
}

qlonglong Ranking::getHeat_() const
{
    // Gives a plain number even when no heat is stored; getHeat tells whether there is one.
    return ChangeRule::companion(m_Heat);
}

void Ranking::setHeat(const qlonglong &value)
{
    // Wrapping selects the optional overload and prevents endless recursion. A 0 is stored as a
    // present heat 0, not as no heat.
    setHeat(boost::optional<qint64>(value));
}

boost::optional<QString> Ranking::getSex() const
{
    return m_Sex;
}

void Ranking::setSex(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Sex, value, &Ranking::SexChanged);
}

QString Ranking::getSex_() const
{
    return ChangeRule::companion(m_Sex);
}

void Ranking::setSex(const QString &value)
{
    setSex(boost::optional<QString>(value));
}

boost::optional<QString> Ranking::getCategory() const
{
    return m_Category;
}

void Ranking::setCategory(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Category, value, &Ranking::CategoryChanged);
}

QString Ranking::getCategory_() const
{
    return ChangeRule::companion(m_Category);
}

void Ranking::setCategory(const QString &value)
{
    setCategory(boost::optional<QString>(value));
}

boost::optional<qint64> Ranking::getChallenge() const
{
    return m_Challenge;
}

void Ranking::setChallenge(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Challenge, value, &Ranking::ChallengeChanged);
}

qlonglong Ranking::getChallenge_() const
{
    return ChangeRule::companion(m_Challenge);
}

void Ranking::setChallenge(const qlonglong &value)
{
    setChallenge(boost::optional<qint64>(value));
}

boost::optional<qint64> Ranking::getRankingGroup() const
{
    return m_RankingGroup;
}

void Ranking::setRankingGroup(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_RankingGroup, value, &Ranking::RankingGroupChanged);
}

qlonglong Ranking::getRankingGroup_() const
{
    return ChangeRule::companion(m_RankingGroup);
}

void Ranking::setRankingGroup(const qlonglong &value)
{
    setRankingGroup(boost::optional<qint64>(value));
}

qlonglong Ranking::getLap() const
{
    return m_Lap;
}

void Ranking::setLap(const qlonglong &value)
{
    ChangeRule::assign(this, m_Lap, value, &Ranking::LapChanged);
}

double Ranking::getPenalty() const
{
    return m_Penalty;
}

void Ranking::setPenalty(const double &value)
{
    ChangeRule::assign(this, m_Penalty, value, &Ranking::PenaltyChanged);
}

qlonglong Ranking::getNetTime() const
{
    return m_NetTime;
}

void Ranking::setNetTime(const qlonglong &value)
{
    // Changes NetTime alone. RankingNetTime is a separate field that is not derived here, so a
    // caller who needs the two in step sets both.
    ChangeRule::assign(this, m_NetTime, value, &Ranking::NetTimeChanged);
}

qlonglong Ranking::getEventTime() const
{
    return m_EventTime;
}

void Ranking::setEventTime(const qlonglong &value)
{
    ChangeRule::assign(this, m_EventTime, value, &Ranking::EventTimeChanged);
}

boost::optional<qint64> Ranking::getEventIndex() const
{
    return m_EventIndex;
}

void Ranking::setEventIndex(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_EventIndex, value, &Ranking::EventIndexChanged);
}

qlonglong Ranking::getEventIndex_() const
{
    return ChangeRule::companion(m_EventIndex);
}

void Ranking::setEventIndex(const qlonglong &value)
{
    // The wrapped index goes through the setter above, so EventIndex and EventIndex_ report their
    // changes by the same route.
    setEventIndex(boost::optional<qint64>(value));
}

qlonglong Ranking::getRankingFlag() const
{
    return m_RankingFlag;
}

void Ranking::setRankingFlag(const qlonglong &value)
{
    ChangeRule::assign(this, m_RankingFlag, value, &Ranking::RankingFlagChanged);
}

qlonglong Ranking::getFlag() const
{
    return m_Flag;
}

void Ranking::setFlag(const qlonglong &value)
{
    ChangeRule::assign(this, m_Flag, value, &Ranking::FlagChanged);
}

double Ranking::getRankingPenalty() const
{
    return m_RankingPenalty;
}

void Ranking::setRankingPenalty(const double &value)
{
    // Independent of Penalty in the same way: neither setter reads or adjusts the other field.
    ChangeRule::assign(this, m_RankingPenalty, value, &Ranking::RankingPenaltyChanged);
}

qlonglong Ranking::getRankingNetTime() const
{
    return m_RankingNetTime;
}

void Ranking::setRankingNetTime(const qlonglong &value)
{
    ChangeRule::assign(this, m_RankingNetTime, value, &Ranking::RankingNetTimeChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
