/*
 * Implements the accessors and column names that the point tables have in common. Optional columns
 * have two getters: the plain one replaces an unset value with a default, and the one ending in an
 * underscore returns the optional unchanged. The column name functions are static and public, so a
 * derived table class can use them as its own, as Points does for its key.
 */
#include "pointtablecolumns.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

PointTableColumns::PointTableColumns() = default;

// Takes the key alone; RowIndex starts at 0 and the optional columns start unset.
PointTableColumns::PointTableColumns(const QVariant &idPoint)
    : m_idPoint(idPoint)
{
}

QVariant PointTableColumns::getidPoint() const
{
    return m_idPoint;
}

void PointTableColumns::setidPoint(const QVariant &value)
{
    m_idPoint = value;
}

// RowIndex is the one number here that is not optional, so it needs no second getter.
long long PointTableColumns::getRowIndex() const
{
    return m_RowIndex;
}

void PointTableColumns::setRowIndex(const long long &value)
{
    m_RowIndex = value;
}

// Returns 0 both for an unset number and for a stored 0; getBibNumber_ tells them apart.
long long PointTableColumns::getBibNumber() const
{
    return m_BibNumber.value_or(0LL);
}

boost::optional<long long> PointTableColumns::getBibNumber_() const
{
    return m_BibNumber;
}

void PointTableColumns::setBibNumber(const boost::optional<long long> &value)
{
    m_BibNumber = value;
}

long long PointTableColumns::getRun() const
{
    return m_Run.value_or(0LL);
}

boost::optional<long long> PointTableColumns::getRun_() const
{
    return m_Run;
}

// Accepts boost::none to clear the value. Copying a run between rows with getRun would turn unset
// into 0, so pass getRun_ instead.
void PointTableColumns::setRun(const boost::optional<long long> &value)
{
    m_Run = value;
}

long long PointTableColumns::getLogicCh() const
{
    return m_LogicCh.value_or(0LL);
}

boost::optional<long long> PointTableColumns::getLogicCh_() const
{
    return m_LogicCh;
}

void PointTableColumns::setLogicCh(const boost::optional<long long> &value)
{
    m_LogicCh = value;
}

long long PointTableColumns::getJudge() const
{
    return m_Judge.value_or(0LL);
}

boost::optional<long long> PointTableColumns::getJudge_() const
{
    return m_Judge;
}

void PointTableColumns::setJudge(const boost::optional<long long> &value)
{
    m_Judge = value;
}

long long PointTableColumns::getFlag() const
{
    return m_Flag.value_or(0LL);
}

boost::optional<long long> PointTableColumns::getFlag_() const
{
    return m_Flag;
}

void PointTableColumns::setFlag(const boost::optional<long long> &value)
{
    m_Flag = value;
}

// An unset value reads as 0.0, so a sum or average over getValue counts a missing value as a real
// zero; check getValue_ first to leave it out.
double PointTableColumns::getValue() const
{
    return m_Value.value_or(0.0);
}

boost::optional<double> PointTableColumns::getValue_() const
{
    return m_Value;
}

void PointTableColumns::setValue(const boost::optional<double> &value)
{
    m_Value = value;
}

// The fallback is a null QString, for which isEmpty is true, so unset and stored empty text look
// alike to that test.
QString PointTableColumns::getExtra() const
{
    return m_Extra.value_or(QString());
}

boost::optional<QString> PointTableColumns::getExtra_() const
{
    return m_Extra;
}

void PointTableColumns::setExtra(const boost::optional<QString> &value)
{
    m_Extra = value;
}

// Used by the derived class when it registers idPoint, which registerColumns leaves out.
QString PointTableColumns::column_idPoint()
{
    return QStringLiteral("idPoint");
}

QString PointTableColumns::column_RowIndex()
{
    return QStringLiteral("RowIndex");
}

QString PointTableColumns::column_BibNumber()
{
    return QStringLiteral("BibNumber");
}

QString PointTableColumns::column_Run()
{
    return QStringLiteral("Run");
}

QString PointTableColumns::column_LogicCh()
{
    return QStringLiteral("LogicCh");
}

QString PointTableColumns::column_Judge()
{
    return QStringLiteral("Judge");
}

QString PointTableColumns::column_Flag()
{
    return QStringLiteral("Flag");
}

QString PointTableColumns::column_Value()
{
    return QStringLiteral("Value");
}

QString PointTableColumns::column_Extra()
{
    return QStringLiteral("Extra");
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
