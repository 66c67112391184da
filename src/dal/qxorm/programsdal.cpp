/*
 * Supplies the row-index order for programs and compiles the base class's code for them; this
 * class adds no queries of its own here.
 */
#include "programsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_ROW_INDEX = QStringLiteral("Programs.RowIndex");
} // namespace

ProgramsDal::~ProgramsDal() = default;

void ProgramsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(COLUMN_ROW_INDEX);
}

template class BaseDal<Entities::Program, Entities::EntityList<Entities::Program>, QString, Programs>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
