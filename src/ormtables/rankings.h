/*
 * Declares one row of the ranking table as a plain value class, with public fields and accessors
 * over them. Database access and streaming are not written here: registerTable hands the fields to
 * an Orm::Table, and the template classes named at the end are built around that description.
 * Fields typed boost::optional may have no value, while the plain numbers start at zero. Unlike a
 * class with a shared_ptr relation, this one refers to its ranking set by bare id.
 */
#pragma once
// ORM table class of table "Rankings": a computed ranking row.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <boost/optional.hpp>

// A forward declaration is enough, since the stream operators only take and return references.
class QDataStream;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class Rankings
{
public:
    QVariant m_idRanking;
    // Held as an ordinary value, so reaching the set itself takes a separate lookup by this id.
    QVariant m_idRankingSet;
    long long m_BibNumber = 0;
    long long m_Run = 0;
    long long m_LogicalChannel = 0;
    // boost::none means no heat was given, which is different from a stored heat of 0.
    boost::optional<long long> m_Heat;
    boost::optional<QString> m_Sex;
    boost::optional<QString> m_Category;
    boost::optional<long long> m_Challenge;
    boost::optional<long long> m_RankingGroup;
    long long m_Lap = 0;
    double m_Penalty = 0.0;
    long long m_NetTime = 0;
    long long m_EventTime = 0;
    boost::optional<long long> m_EventIndex;
    long long m_RankingFlag = 0;
    long long m_Flag = 0;
    // Separate storage from m_Penalty, as m_RankingNetTime is from m_NetTime; assigning one field
    // leaves its counterpart unchanged.
    double m_RankingPenalty = 0.0;
    long long m_RankingNetTime = 0;

    Rankings();
    // Explicit, so a bare QVariant is never silently turned into a row.
    explicit Rankings(const QVariant &id);
    Rankings(const Rankings &other);
    Rankings &operator=(const Rankings &other);
    // Declaring the copy operations and destructor suppresses the implicit moves, so std::move on
    // a row still copies it.
    virtual ~Rankings();

    QVariant getidRanking() const;
    void setidRanking(const QVariant &value);

    QVariant getidRankingSet() const;
    void setidRankingSet(const QVariant &value);

    long long getBibNumber() const;
    void setBibNumber(const long long &value);

    long long getRun() const;
    void setRun(const long long &value);

    long long getLogicalChannel() const;
    void setLogicalChannel(const long long &value);

    long long getHeat() const;
    // The trailing underscore marks the form that keeps absence visible; the plain long long of
    // getHeat has no spare value for it.
    boost::optional<long long> getHeat_() const;
    void setHeat(const boost::optional<long long> &value);

    QString getSex() const;
    boost::optional<QString> getSex_() const;
    void setSex(const boost::optional<QString> &value);

    QString getCategory() const;
    boost::optional<QString> getCategory_() const;
    void setCategory(const boost::optional<QString> &value);

    long long getChallenge() const;
    boost::optional<long long> getChallenge_() const;
    void setChallenge(const boost::optional<long long> &value);

    long long getRankingGroup() const;
    boost::optional<long long> getRankingGroup_() const;
    void setRankingGroup(const boost::optional<long long> &value);

    long long getLap() const;
    void setLap(const long long &value);

    double getPenalty() const;
    void setPenalty(const double &value);

    long long getNetTime() const;
    void setNetTime(const long long &value);

    long long getEventTime() const;
    void setEventTime(const long long &value);

    long long getEventIndex() const;
    boost::optional<long long> getEventIndex_() const;
    void setEventIndex(const boost::optional<long long> &value);

    long long getRankingFlag() const;
    void setRankingFlag(const long long &value);

    long long getFlag() const;
    void setFlag(const long long &value);

    double getRankingPenalty() const;
    void setRankingPenalty(const double &value);

    long long getRankingNetTime() const;
    void setRankingNetTime(const long long &value);

    static QString table_name();
    // The column functions give code that builds queries one place to take names from, instead of
    // repeated literals.
    static QString column_idRanking();
    static QString column_idRankingSet();
    static QString column_BibNumber();
    static QString column_Run();
    static QString column_LogicalChannel();
    static QString column_Heat();
    static QString column_Sex();
    static QString column_Category();
    static QString column_Challenge();
    static QString column_RankingGroup();
    static QString column_Lap();
    static QString column_Penalty();
    static QString column_NetTime();
    static QString column_EventTime();
    static QString column_EventIndex();
    static QString column_RankingFlag();
    static QString column_Flag();
    static QString column_RankingPenalty();
    static QString column_RankingNetTime();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Rankings> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Rankings &object);
QDataStream &operator>>(QDataStream &stream, Rankings &object);

} // namespace Dal_QxORM

// Compiled once, in rankings.cpp.
extern template class Orm::Table<Dal_QxORM::Rankings>;
// Other translation units rely on the instantiation in the .cpp file; without it they would fail
// to link wherever they need a non-inline member.
extern template class Orm::TableOperations<Dal_QxORM::Rankings>;

} // namespace Vek3
} // namespace Wenlo
