#include "historicalpoints.h"

#include "orm/factory.h"
#include "orm/registration.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const bool enteredInFactory = Orm::Factory::instance().add<HistoricalPoints>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::HistoricalPoints"));
} // namespace

HistoricalPoints::HistoricalPoints() = default;

HistoricalPoints::HistoricalPoints(const long long &id)
    : m_id(id)
{
}

HistoricalPoints::HistoricalPoints(const HistoricalPoints &other) = default;
HistoricalPoints &HistoricalPoints::operator=(const HistoricalPoints &other) = default;
HistoricalPoints::~HistoricalPoints() = default;

long long HistoricalPoints::getid() const
{
    return m_id;
}

void HistoricalPoints::setid(const long long &value)
{
    m_id = value;
}

QDateTime HistoricalPoints::getTimestamp() const
{
    return m_Timestamp;
}

void HistoricalPoints::setTimestamp(const QDateTime &value)
{
    m_Timestamp = value;
}

QVariant HistoricalPoints::getidPoint() const
{
    return m_idPoint;
}

void HistoricalPoints::setidPoint(const QVariant &value)
{
    m_idPoint = value;
}

QVariant HistoricalPoints::getidRace() const
{
    return m_idRace;
}

void HistoricalPoints::setidRace(const QVariant &value)
{
    m_idRace = value;
}

long long HistoricalPoints::getRowIndex() const
{
    return m_RowIndex;
}

void HistoricalPoints::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

long long HistoricalPoints::getBibNumber() const
{
    return m_BibNumber.value_or(0LL);
}

boost::optional<long long> HistoricalPoints::getBibNumber_() const
{
    return m_BibNumber;
}

void HistoricalPoints::setBibNumber(const boost::optional<long long> &value)
{
    m_BibNumber = value;
}

long long HistoricalPoints::getRun() const
{
    return m_Run.value_or(0LL);
}

boost::optional<long long> HistoricalPoints::getRun_() const
{
    return m_Run;
}

void HistoricalPoints::setRun(const boost::optional<long long> &value)
{
    m_Run = value;
}

long long HistoricalPoints::getLogicCh() const
{
    return m_LogicCh.value_or(0LL);
}

boost::optional<long long> HistoricalPoints::getLogicCh_() const
{
    return m_LogicCh;
}

void HistoricalPoints::setLogicCh(const boost::optional<long long> &value)
{
    m_LogicCh = value;
}

long long HistoricalPoints::getJudge() const
{
    return m_Judge.value_or(0LL);
}

boost::optional<long long> HistoricalPoints::getJudge_() const
{
    return m_Judge;
}

void HistoricalPoints::setJudge(const boost::optional<long long> &value)
{
    m_Judge = value;
}

long long HistoricalPoints::getFlag() const
{
    return m_Flag.value_or(0LL);
}

boost::optional<long long> HistoricalPoints::getFlag_() const
{
    return m_Flag;
}

void HistoricalPoints::setFlag(const boost::optional<long long> &value)
{
    m_Flag = value;
}

double HistoricalPoints::getValue() const
{
    return m_Value.value_or(0.0);
}

boost::optional<double> HistoricalPoints::getValue_() const
{
    return m_Value;
}

void HistoricalPoints::setValue(const boost::optional<double> &value)
{
    m_Value = value;
}

QString HistoricalPoints::getExtra() const
{
    return m_Extra.value_or(QString());
}

boost::optional<QString> HistoricalPoints::getExtra_() const
{
    return m_Extra;
}

void HistoricalPoints::setExtra(const boost::optional<QString> &value)
{
    m_Extra = value;
}

QString HistoricalPoints::table_name()
{
    return QStringLiteral("HistoricalPoints");
}

QString HistoricalPoints::column_id()
{
    return QStringLiteral("id");
}

QString HistoricalPoints::column_Timestamp()
{
    return QStringLiteral("Timestamp");
}

QString HistoricalPoints::column_idPoint()
{
    return QStringLiteral("idPoint");
}

QString HistoricalPoints::column_idRace()
{
    return QStringLiteral("idRace");
}

QString HistoricalPoints::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString HistoricalPoints::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString HistoricalPoints::column_Run()
{
    return QStringLiteral("Run");
}

QString HistoricalPoints::column_LogicCh()
{
    return QStringLiteral("LogicCh");
}

QString HistoricalPoints::column_Judge()
{
    return QStringLiteral("Judge");
}

QString HistoricalPoints::column_Flag()
{
    return QStringLiteral("Flag");
}

QString HistoricalPoints::column_Value()
{
    return QStringLiteral("Value");
}

QString HistoricalPoints::column_Extra()
{
    return QStringLiteral("Extra");
}

void HistoricalPoints::registerTable(Orm::Table<HistoricalPoints> &table)
{
    table.setName(table_name());
    table.id(column_id(), &HistoricalPoints::m_id);
    table.data(column_Timestamp(), &HistoricalPoints::m_Timestamp);
    table.data(column_idPoint(), &HistoricalPoints::m_idPoint);
    table.data(column_idRace(), &HistoricalPoints::m_idRace);
    table.data(column_RowIndex(), &HistoricalPoints::m_RowIndex);
    table.data(column_BibNumber(), &HistoricalPoints::m_BibNumber);
    table.data(column_Run(), &HistoricalPoints::m_Run);
    table.data(column_LogicCh(), &HistoricalPoints::m_LogicCh);
    table.data(column_Judge(), &HistoricalPoints::m_Judge);
    table.data(column_Flag(), &HistoricalPoints::m_Flag);
    table.data(column_Value(), &HistoricalPoints::m_Value);
    table.data(column_Extra(), &HistoricalPoints::m_Extra);
}

QDataStream &operator<<(QDataStream &stream, const HistoricalPoints &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, HistoricalPoints &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::HistoricalPoints>;
template class Orm::TableOperations<Dal_QxORM::HistoricalPoints>;

} // namespace Vek3
} // namespace Wenlo
