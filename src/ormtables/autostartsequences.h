#pragma once
// ORM table class of table "AutostartSequences": an automatic start sequence
// of a race, in the order the race defined it (its auto-increment key).
// idRace is a plain column: the rows go with their race through a trigger.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>

#include <boost/optional.hpp>

class QDataStream;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class AutostartSequences
{
public:
    long long m_idAutostartSequence = 0;
    QString m_idRace;
    long long m_Run = 0;
    boost::optional<long long> m_FirstBib;
    boost::optional<long long> m_LastBib;
    long long m_Increment = 0;
    boost::optional<long long> m_StartTicks;
    boost::optional<long long> m_IntervalTicks;

    static QString table_name();
    static QString column_idAutostartSequence();
    static QString column_idRace();

    // Registers the table, its key and columns (orm/table.h).
    static void registerTable(Orm::Table<AutostartSequences> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const AutostartSequences &object);
QDataStream &operator>>(QDataStream &stream, AutostartSequences &object);

} // namespace Dal_QxORM

// Compiled once, in autostartsequences.cpp.
extern template class Orm::Table<Dal_QxORM::AutostartSequences>;
extern template class Orm::TableOperations<Dal_QxORM::AutostartSequences>;

} // namespace Vek3
} // namespace Wenlo
