#pragma once
// ORM table class of table "HistoricalPoints": one inserted or changed judge's point, written by the schema's triggers.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

class QDataStream;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class HistoricalPoints
{
public:
    long long m_id = 0;
    QDateTime m_Timestamp;
    QVariant m_idPoint;
    QVariant m_idRace;
    long long m_RowIndex = 0;
    boost::optional<long long> m_BibNumber;
    boost::optional<long long> m_Run;
    boost::optional<long long> m_LogicCh;
    boost::optional<long long> m_Judge;
    boost::optional<long long> m_Flag;
    boost::optional<double> m_Value;
    boost::optional<QString> m_Extra;

    HistoricalPoints();
    explicit HistoricalPoints(const long long &id);
    HistoricalPoints(const HistoricalPoints &other);
    HistoricalPoints &operator=(const HistoricalPoints &other);
    virtual ~HistoricalPoints();

    long long getid() const;
    void setid(const long long &value);

    QDateTime getTimestamp() const;
    void setTimestamp(const QDateTime &value);

    QVariant getidPoint() const;
    void setidPoint(const QVariant &value);

    QVariant getidRace() const;
    void setidRace(const QVariant &value);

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

    static QString table_name();
    static QString column_id();
    static QString column_Timestamp();
    static QString column_idPoint();
    static QString column_idRace();
    static QString column_RowIndex();
    static QString column_BibNumber();
    static QString column_Run();
    static QString column_LogicCh();
    static QString column_Judge();
    static QString column_Flag();
    static QString column_Value();
    static QString column_Extra();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<HistoricalPoints> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const HistoricalPoints &object);
QDataStream &operator>>(QDataStream &stream, HistoricalPoints &object);

} // namespace Dal_QxORM

// Compiled once, in historicalpoints.cpp.
extern template class Orm::Table<Dal_QxORM::HistoricalPoints>;
extern template class Orm::TableOperations<Dal_QxORM::HistoricalPoints>;

} // namespace Vek3
} // namespace Wenlo
