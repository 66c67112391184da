#pragma once
// ORM table class of table "Points": a judge's points.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

#include <memory>

class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class Races;

class Points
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
    std::shared_ptr<Races> m_idRace;

    Points();
    explicit Points(const QVariant &id);
    Points(const Points &other);
    Points &operator=(const Points &other);
    virtual ~Points();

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

    std::shared_ptr<Races> getidRace() const;
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    static QString table_name();
    static QString column_idPoint();
    static QString column_RowIndex();
    static QString column_BibNumber();
    static QString column_Run();
    static QString column_LogicCh();
    static QString column_Judge();
    static QString column_Flag();
    static QString column_Value();
    static QString column_Extra();
    static QString relation_idRace();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Points> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Points &object);
QDataStream &operator>>(QDataStream &stream, Points &object);

} // namespace Dal_QxORM

// Compiled once, in points.cpp.
extern template class Orm::Table<Dal_QxORM::Points>;
extern template class Orm::TableOperations<Dal_QxORM::Points>;

} // namespace Vek3
} // namespace Wenlo
