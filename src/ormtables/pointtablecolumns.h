#pragma once
// The columns of table "Points" that "HistoricalPoints" repeats, idPoint and
// RowIndex to Extra: their members, accessors and column names, shared by the
// two table classes. Each class registers the key or column idPoint in its
// own place, then these columns in this order.

#include "orm/table.h"

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class PointTableColumns
{
public:
    QVariant m_idPoint;
    long long m_RowIndex = 0;
    boost::optional<long long> m_BibNumber;
    boost::optional<long long> m_Run;
    boost::optional<long long> m_LogicCh;
    boost::optional<long long> m_Judge;
    boost::optional<long long> m_Flag;
    boost::optional<double> m_Value;
    boost::optional<QString> m_Extra;

    QVariant getidPoint() const;
    void setidPoint(const QVariant &value);

    long long getRowIndex() const;
    void setRowIndex(const long long &value);

    long long getBibNumber() const;
    boost::optional<long long> getBibNumber_() const;
    void setBibNumber(const boost::optional<long long> &value);

    long long getRun() const;
    boost::optional<long long> getRun_() const;
    void setRun(const boost::optional<long long> &value);

    long long getLogicCh() const;
    boost::optional<long long> getLogicCh_() const;
    void setLogicCh(const boost::optional<long long> &value);

    long long getJudge() const;
    boost::optional<long long> getJudge_() const;
    void setJudge(const boost::optional<long long> &value);

    long long getFlag() const;
    boost::optional<long long> getFlag_() const;
    void setFlag(const boost::optional<long long> &value);

    double getValue() const;
    boost::optional<double> getValue_() const;
    void setValue(const boost::optional<double> &value);

    QString getExtra() const;
    boost::optional<QString> getExtra_() const;
    void setExtra(const boost::optional<QString> &value);

    static QString column_idPoint();
    static QString column_RowIndex();
    static QString column_BibNumber();
    static QString column_Run();
    static QString column_LogicCh();
    static QString column_Judge();
    static QString column_Flag();
    static QString column_Value();
    static QString column_Extra();

protected:
    PointTableColumns();
    explicit PointTableColumns(const QVariant &idPoint);

    // RowIndex to Extra, in the tables' column order.
    template <class Row>
    static void registerColumns(Orm::Table<Row> &table);
};

template <class Row>
void PointTableColumns::registerColumns(Orm::Table<Row> &table)
{
    table.data(column_RowIndex(), &PointTableColumns::m_RowIndex);
    table.data(column_BibNumber(), &PointTableColumns::m_BibNumber);
    table.data(column_Run(), &PointTableColumns::m_Run);
    table.data(column_LogicCh(), &PointTableColumns::m_LogicCh);
    table.data(column_Judge(), &PointTableColumns::m_Judge);
    table.data(column_Flag(), &PointTableColumns::m_Flag);
    table.data(column_Value(), &PointTableColumns::m_Value);
    table.data(column_Extra(), &PointTableColumns::m_Extra);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
