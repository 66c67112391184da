/*
 * Builds, at construction, the table from athlete keys to keys in the target race; later calls
 * only look keys up. The target race is read first, because its athletes fill the queues that
 * serve the source race's athletes afterwards. Both reads run on the caller's connection.
 */
#include "athletecopymap.h"

#include "orm/collection.h"
#include "orm/fetch.h"
#include "orm/keylist.h"
#include "orm/query.h"
#include "ormtables/athletes.h"

#include <QQueue>

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_ID_RACE = QStringLiteral("Athletes.idRace");

using AthleteRows = Orm::Collection<QVariant, std::shared_ptr<Athletes>>;

AthleteRows athletesOf(const QVariant &idRace, Orm::Connection on)
{
    Orm::Query query;
    query.where(COLUMN_ID_RACE).isEqualTo(idRace);
    AthleteRows rows;
    Orm::fetchByQuery(query, rows, on);
    return rows;
}

// The athlete's columns but its key and race, NULL told apart from any text.
QString columnsOf(const Athletes &athlete)
{
    const Orm::Table<Athletes> &table = Orm::Table<Athletes>::instance();
    QString text;
    const int columnCount = static_cast<int>(table.columnAccess().size());
    for (int i = 1; i <= columnCount; ++i) {
        const QVariant value = table.valueAt(athlete, i);
        text += value.isNull() ? QStringLiteral("\x01") : QStringLiteral("\x02") + value.toString();
        text += QChar(0x1f);
    }
    return text;
}
} // namespace

AthleteCopyMap::AthleteCopyMap(const QVariant &fromRace, const QVariant &toRace, Orm::Connection on)
{
    QHash<QString, QQueue<QVariant>> unpaired;
    for (const auto &item : athletesOf(toRace, on)) {
        m_targets.insert(Orm::KeyList::text(item.first), item.first);
        unpaired[columnsOf(*item.second)].enqueue(item.first);
    }
    // Within one race the entries made above already map each athlete to itself, so a second read
    // would add nothing.
    if (Orm::KeyList::text(fromRace) == Orm::KeyList::text(toRace))
        return;
    for (const auto &item : athletesOf(fromRace, on)) {
        // Taking a key out of its queue keeps the pairing one to one: if two source athletes share
        // their columns and the target race has one such athlete, the first gets it and the second
        // gets no entry, so target() gives null for it.
        QQueue<QVariant> &copies = unpaired[columnsOf(*item.second)];
        if (!copies.isEmpty())
            m_targets.insert(Orm::KeyList::text(item.first), copies.dequeue());
    }
}

QVariant AthleteCopyMap::target(const QVariant &athlete) const
{
    return m_targets.value(Orm::KeyList::text(athlete));
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
