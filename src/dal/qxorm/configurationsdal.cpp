/*
 * Lists the Configurations rows of one program and version type as entities, sorted by RowIndex.
 * The filter is built first, the order is added to it, and the inherited fetchList runs the
 * result.
 */
#include "configurationsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

namespace {
const QString COLUMN_ID_PROGRAM = QStringLiteral("Configurations.idProgram");
const QString COLUMN_VERSION_TYPE = QStringLiteral("Configurations.VersionType");
const QString COLUMN_ROW_INDEX = QStringLiteral("Configurations.RowIndex");
} // namespace

ConfigurationsDal::~ConfigurationsDal() = default;

Entities::EntityList<Entities::Configuration> ConfigurationsDal::listByProgram(const QString &idProgram, int versionType)
{
    Orm::Query query;
    query.where(COLUMN_ID_PROGRAM).isEqualTo(idProgram).and_(COLUMN_VERSION_TYPE).isEqualTo(versionType);
    addDefaultOrder(query);
    return fetchList(query, false);
}

void ConfigurationsDal::addDefaultOrder(Orm::Query &query)
{
    query.orderAsc(COLUMN_ROW_INDEX);
}

// The header's extern declaration stops other files from instantiating this base, so the one
// compiled copy has to come from here.
template class BaseDal<Entities::Configuration, Entities::EntityList<Entities::Configuration>, QString, Configurations>;

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
