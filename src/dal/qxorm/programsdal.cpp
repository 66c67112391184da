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

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
