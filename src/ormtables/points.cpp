#include "points.h"

#include "orm/factory.h"
#include "orm/lazyfetch.h"
#include "orm/registration.h"
#include "races.h"

#include <QDataStream>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const bool enteredInFactory = Orm::Factory::instance().add<Points>(QStringLiteral("Wenlo::Vek3::Dal_QxORM::Points"));
} // namespace

Points::Points() = default;

Points::Points(const QVariant &id)
    : m_idPoint(id)
{
}

Points::Points(const Points &other) = default;
Points &Points::operator=(const Points &other) = default;
Points::~Points() = default;

QVariant Points::getidPoint() const
{
    return m_idPoint;
}

void Points::setidPoint(const QVariant &value)
{
    m_idPoint = value;
}

long long Points::getRowIndex() const
{
    return m_RowIndex;
}

void Points::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

long long Points::getBibNumber() const
{
    return m_BibNumber.value_or(0LL);
}

boost::optional<long long> Points::getBibNumber_() const
{
    return m_BibNumber;
}

void Points::setBibNumber(const boost::optional<long long> &value)
{
    m_BibNumber = value;
}

long long Points::getRun() const
{
    return m_Run.value_or(0LL);
}

boost::optional<long long> Points::getRun_() const
{
    return m_Run;
}

void Points::setRun(const boost::optional<long long> &value)
{
    m_Run = value;
}

long long Points::getLogicCh() const
{
    return m_LogicCh.value_or(0LL);
}

boost::optional<long long> Points::getLogicCh_() const
{
    return m_LogicCh;
}

void Points::setLogicCh(const boost::optional<long long> &value)
{
    m_LogicCh = value;
}

long long Points::getJudge() const
{
    return m_Judge.value_or(0LL);
}

boost::optional<long long> Points::getJudge_() const
{
    return m_Judge;
}

void Points::setJudge(const boost::optional<long long> &value)
{
    m_Judge = value;
}

long long Points::getFlag() const
{
    return m_Flag.value_or(0LL);
}

boost::optional<long long> Points::getFlag_() const
{
    return m_Flag;
}

void Points::setFlag(const boost::optional<long long> &value)
{
    m_Flag = value;
}

double Points::getValue() const
{
    return m_Value.value_or(0.0);
}

boost::optional<double> Points::getValue_() const
{
    return m_Value;
}

void Points::setValue(const boost::optional<double> &value)
{
    m_Value = value;
}

QString Points::getExtra() const
{
    return m_Extra.value_or(QString());
}

boost::optional<QString> Points::getExtra_() const
{
    return m_Extra;
}

void Points::setExtra(const boost::optional<QString> &value)
{
    m_Extra = value;
}

std::shared_ptr<Races> Points::getidRace() const
{
    return m_idRace;
}

std::shared_ptr<Races> Points::getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error)
{
    return Orm::lazyFetch(*this, &Points::m_idRace, relation_idRace(), loadFromDatabase, appendRelations, database, error);
}

void Points::setidRace(const std::shared_ptr<Races> &value)
{
    m_idRace = value;
}

QString Points::table_name()
{
    return QStringLiteral("Points");
}

QString Points::column_idPoint()
{
    return QStringLiteral("idPoint");
}

QString Points::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString Points::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString Points::column_Run()
{
    return QStringLiteral("Run");
}

QString Points::column_LogicCh()
{
    return QStringLiteral("LogicCh");
}

QString Points::column_Judge()
{
    return QStringLiteral("Judge");
}

QString Points::column_Flag()
{
    return QStringLiteral("Flag");
}

QString Points::column_Value()
{
    return QStringLiteral("Value");
}

QString Points::column_Extra()
{
    return QStringLiteral("Extra");
}

QString Points::relation_idRace()
{
    return QStringLiteral("idRace");
}

void Points::registerTable(Orm::Table<Points> &table)
{
    table.setName(table_name());
    table.id(column_idPoint(), &Points::m_idPoint);
    table.data(column_RowIndex(), &Points::m_RowIndex);
    table.data(column_BibNumber(), &Points::m_BibNumber);
    table.data(column_Run(), &Points::m_Run);
    table.data(column_LogicCh(), &Points::m_LogicCh);
    table.data(column_Judge(), &Points::m_Judge);
    table.data(column_Flag(), &Points::m_Flag);
    table.data(column_Value(), &Points::m_Value);
    table.data(column_Extra(), &Points::m_Extra);
    table.relationManyToOne(relation_idRace(), &Points::m_idRace);
}

QDataStream &operator<<(QDataStream &stream, const Points &object)
{
    Orm::saveObject(stream, object);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Points &object)
{
    Orm::loadObject(stream, object);
    return stream;
}

} // namespace Dal_QxORM

template class Orm::Table<Dal_QxORM::Points>;
template class Orm::TableOperations<Dal_QxORM::Points>;

} // namespace Vek3
} // namespace Wenlo
