/*
 * Implements a judging record whose bib, run, channel, judge, flag, value and extra text may each
 * be absent. For such a field the optional setter is the one that reaches ChangeRule::assign; the
 * plain setter wraps its argument and calls it, and the getter with the trailing underscore
 * converts through ChangeRule::companion. Key, row index and race have a single pair of accessors.
 */
#include "entities/point.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Point::Point(QObject *parent)
    : QObject(parent)
{
}

// Sets the key without emitting idPointChanged, as the field is initialised and not assigned
// through the setter. The other fields keep their defaults.
Point::Point(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idPoint(key)
{
}

QString Point::get_Key() const
{
    // The key follows m_idPoint at the moment of the call: a QVariant holding 15 gives "15", and
    // an unset one gives an empty string.
    return m_idPoint.toString();
}

QVariant Point::getidPoint() const
{
    return m_idPoint;
}

void Point::setidPoint(const QVariant &value)
{
    ChangeRule::assign(this, m_idPoint, value, &Point::idPointChanged);
}

qlonglong Point::getRowIndex() const
{
    return m_RowIndex;
}

void Point::setRowIndex(const qlonglong &value)
{
    ChangeRule::assign(this, m_RowIndex, value, &Point::RowIndexChanged);
}

boost::optional<qint64> Point::getBibNumber() const
{
    return m_BibNumber;
}

void Point::setBibNumber(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_BibNumber, value, &Point::BibNumberChanged);
}

qlonglong Point::getBibNumber_() const
{
    return ChangeRule::companion(m_BibNumber);
}

void Point::setBibNumber(const qlonglong &value)
{
    // The cast to boost::optional decides the overload; without it this method would call itself
    // forever.
    setBibNumber(boost::optional<qint64>(value));
}

boost::optional<qint64> Point::getRun() const
{
    return m_Run;
}

void Point::setRun(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Run, value, &Point::RunChanged);
}

qlonglong Point::getRun_() const
{
    return ChangeRule::companion(m_Run);
}

void Point::setRun(const qlonglong &value)
{
    setRun(boost::optional<qint64>(value));
}

boost::optional<qint64> Point::getLogicCh() const
{
    return m_LogicCh;
}

void Point::setLogicCh(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_LogicCh, value, &Point::LogicChChanged);
}

qlonglong Point::getLogicCh_() const
{
    return ChangeRule::companion(m_LogicCh);
}

void Point::setLogicCh(const qlonglong &value)
{
    setLogicCh(boost::optional<qint64>(value));
}

boost::optional<qint64> Point::getJudge() const
{
    return m_Judge;
}

void Point::setJudge(const boost::optional<qint64> &value)
{
    // To copy a judge from another record, pass its getJudge(): an empty optional then stays
    // empty. Passing getJudge_() would go through the plain overload and arrive as a present
    // number.
    ChangeRule::assign(this, m_Judge, value, &Point::JudgeChanged);
}

qlonglong Point::getJudge_() const
{
    return ChangeRule::companion(m_Judge);
}

void Point::setJudge(const qlonglong &value)
{
    setJudge(boost::optional<qint64>(value));
}

boost::optional<qint64> Point::getFlag() const
{
    return m_Flag;
}

void Point::setFlag(const boost::optional<qint64> &value)
{
    ChangeRule::assign(this, m_Flag, value, &Point::FlagChanged);
}

qlonglong Point::getFlag_() const
{
    return ChangeRule::companion(m_Flag);
}

void Point::setFlag(const qlonglong &value)
{
    setFlag(boost::optional<qint64>(value));
}

boost::optional<double> Point::getValue() const
{
    return m_Value;
}

void Point::setValue(const boost::optional<double> &value)
{
    ChangeRule::assign(this, m_Value, value, &Point::ValueChanged);
}

double Point::getValue_() const
{
    // The result is a bare double and cannot say whether a value was recorded; getValue() can.
    return ChangeRule::companion(m_Value);
}

void Point::setValue(const double &value)
{
    setValue(boost::optional<double>(value));
}

boost::optional<QString> Point::getExtra() const
{
    return m_Extra;
}

void Point::setExtra(const boost::optional<QString> &value)
{
    ChangeRule::assign(this, m_Extra, value, &Point::ExtraChanged);
}

QString Point::getExtra_() const
{
    return ChangeRule::companion(m_Extra);
}

void Point::setExtra(const QString &value)
{
    // Even an empty string is wrapped as present, so clearing Extra needs the optional overload
    // with boost::none.
    setExtra(boost::optional<QString>(value));
}

EntityPtr<Race> Point::getidRace() const
{
    return m_idRace;
}

void Point::setidRace(const EntityPtr<Race> &value)
{
    // Hands over this record's link only; no list on the race's side is touched here.
    ChangeRule::assign(this, m_idRace, value, &Point::idRaceChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
