/*
 * Gives the Softwares table its listing order and holds the compiled instance of its BaseDal,
 * which does the reading and writing. Versions of one software are listed together, lower major
 * version first.
 */
#include "softwaresdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_SOFTWARE_NAME = QStringLiteral("Softwares.SoftwareName");
const QString COLUMN_MAJOR_VERSION = QStringLiteral("Softwares.MajorVersion");
const QString COLUMN_MINOR_VERSION = QStringLiteral("Softwares.MinorVersion");
} // namespace

SoftwaresDal::~SoftwaresDal() = default;

void SoftwaresDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc({COLUMN_SOFTWARE_NAME, COLUMN_MAJOR_VERSION, COLUMN_MINOR_VERSION});
}

template class BaseDal<Entities::Software, Entities::EntityList<Entities::Software>, QVariant, Softwares>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
