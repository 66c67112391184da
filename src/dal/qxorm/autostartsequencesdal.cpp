/*
 * Lists and inserts the automatic start sequences of a race, working directly on table rows
 * without entities or error translation.
 */
#include "autostartsequencesdal.h"

#include "orm/collection.h"
#include "orm/fetch.h"
#include "orm/query.h"
#include "orm/write.h"

#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

std::vector<AutostartSequences> AutostartSequencesDal::listOfRace(const QVariant &idRace)
{
    Orm::Query query;
    // The race key is compared in its text form.
    query.where(AutostartSequences::column_idRace()).isEqualTo(idRace.toString());
    query.orderAsc(AutostartSequences::column_idAutostartSequence());
    Orm::Collection<long long, std::shared_ptr<AutostartSequences>> rows;
    Orm::fetchByQuery(query, rows);
    std::vector<AutostartSequences> list;
    list.reserve(std::size_t(rows.size()));
    // Each row is copied out, so the returned list does not depend on the fetched collection.
    for (const auto &entry : rows)
        list.push_back(*entry.second);
    return list;
}

void AutostartSequencesDal::add(AutostartSequences &row)
{
    Orm::insert(row);
}

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
