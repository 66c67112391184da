/*
 * Implements a point record with its own numeric id and a timestamp, as a Qt object read and
 * written through accessors. Setters pass the field, the new value and the matching signal to
 * ChangeRule::assign instead of writing or emitting themselves. Fields that may be absent have two
 * pairs of accessors: one on boost::optional, and one on the plain type, whose getter goes through
 * ChangeRule::companion and whose setter wraps the value and calls the optional setter.
 */
#include "entities/historicalpoint.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

HistoricalPoint::HistoricalPoint(QObject *parent)
    : QObject(parent)
{
}

QString HistoricalPoint::get_Key() const
{
    // The key is m_id in decimal, so 42 gives "42"; m_idPoint plays no part in it. It is built on
    // each call, so a string kept from earlier no longer matches once m_id has changed.
    return QString::number(m_id);
}

qlonglong HistoricalPoint::getid() const
{
    return m_id;
}

void HistoricalPoint::setid(const qlonglong &value)
{
    ChangeRule::assign(this, m_id, value, &HistoricalPoint::idChanged);
}

QDateTime HistoricalPoint::getTimestamp() const
{
    return m_Timestamp;
}

void HistoricalPoint::setTimestamp(const QDateTime &value)
{
    ChangeRule::assign(this, m_Timestamp, value, &HistoricalPoint::TimestampChanged);
}

QVariant HistoricalPoint::getidPoint() const
{
    return m_idPoint;
}

void HistoricalPoint::setidPoint(const QVariant &value)
{
    ChangeRule::assign(this, m_idPoint, value, &HistoricalPoint::idPointChanged);
}

QVariant HistoricalPoint::getidRace() const
{
    return m_idRace;
}

// Takes the race as a QVariant, not as the EntityPtr<Race> that Point uses, so nothing here leads
// from this record to a Race object.
void HistoricalPoint::setidRace(const QVariant &value)
{
    ChangeRule::assign(this, m_idRace, value, &HistoricalPoint::idRaceChanged);
}

qlonglong HistoricalPoint::getRowIndex() const
{
    return m_RowIndex;
}

void HistoricalPoint::setRowIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &HistoricalPoint::RowIndexChanged);
}

boost::optional<qint64> HistoricalPoint::getBibNumber() const
{
    return m_BibNumber;
}

void HistoricalPoint::setBibNumber(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_BibNumber, value, &HistoricalPoint::BibNumberChanged);
}

qlonglong HistoricalPoint::getBibNumber_() const
{
    // A plain qlonglong has no empty state, so a caller that must tell a missing number from a
    // real one needs getBibNumber().
    return ChangeRule::companion(m_BibNumber);
}

void HistoricalPoint::setBibNumber(const qlonglong &value)
{
    // The explicit wrap selects the optional overload; passing value unchanged would call this
    // same method without end. The optional is always filled, so setBibNumber(0) means a present
    // 0, not an absent number.
    setBibNumber(boost::optional<qint64>(value));
}

boost::optional<qint64> HistoricalPoint::getRun() const
{
    return m_Run;
}

void HistoricalPoint::setRun(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Run, value, &HistoricalPoint::RunChanged);
}

qlonglong HistoricalPoint::getRun_() const
{
    return ChangeRule::companion(m_Run);
}

void HistoricalPoint::setRun(const qlonglong &value)
{
    setRun(boost::optional<qint64>(value));
}

boost::optional<qint64> HistoricalPoint::getLogicCh() const
{
    return m_LogicCh;
}

void HistoricalPoint::setLogicCh(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_LogicCh, value, &HistoricalPoint::LogicChChanged);
}

qlonglong HistoricalPoint::getLogicCh_() const
{
    return ChangeRule::companion(m_LogicCh);
}

void HistoricalPoint::setLogicCh(const qlonglong &value)
{
    setLogicCh(boost::optional<qint64>(value));
}

boost::optional<qint64> HistoricalPoint::getJudge() const
{
    return m_Judge;
}

void HistoricalPoint::setJudge(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Judge, value, &HistoricalPoint::JudgeChanged);
}

qlonglong HistoricalPoint::getJudge_() const
{
    return ChangeRule::companion(m_Judge);
}

void HistoricalPoint::setJudge(const qlonglong &value)
{
    setJudge(boost::optional<qint64>(value));
}

boost::optional<qint64> HistoricalPoint::getFlag() const
{
    return m_Flag;
}

void HistoricalPoint::setFlag(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Flag, value, &HistoricalPoint::FlagChanged);
}

qlonglong HistoricalPoint::getFlag_() const
{
    return ChangeRule::companion(m_Flag);
}

void HistoricalPoint::setFlag(const qlonglong &value)
{
    setFlag(boost::optional<qint64>(value));
}

boost::optional<double> HistoricalPoint::getValue() const
{
    return m_Value;
}

void HistoricalPoint::setValue(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_Value, value, &HistoricalPoint::ValueChanged);
}

double HistoricalPoint::getValue_() const
{
    return ChangeRule::companion(m_Value);
}

void HistoricalPoint::setValue(const double &value)
{
    // An int lands here too: setValue(5) is converted to 5.0 and goes on as a filled optional.
    setValue(boost::optional<double>(value));
}

boost::optional<QString> HistoricalPoint::getExtra() const
{
    return m_Extra;
}

void HistoricalPoint::setExtra(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Extra, value, &HistoricalPoint::ExtraChanged);
}

QString HistoricalPoint::getExtra_() const
{
    return ChangeRule::companion(m_Extra);
}

void HistoricalPoint::setExtra(const QString &value)
{
    // An empty QString still makes a filled optional, so an absent Extra has to be written as
    // boost::none.
    setExtra(boost::optional<QString>(value));
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
