/*
 * Joins the shared table access of BaseDal with the Dal::ConfigurationsDal interface for one
 * table, adding a lookup by program and version type and a fixed sort order.
 */
#pragma once

#include "dal/configurationsdal.h"
#include "dal/qxorm/basedal.h"
#include "entities/configuration.h"
#include "ormtables/configurations.h"

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

// Compiled once, in configurationsdal.cpp.
extern template class BaseDal<Entities::Configuration, Entities::EntityList<Entities::Configuration>, QString,
                              Configurations>;

// Table Configurations, listed by row index.
class ConfigurationsDal
    : public BaseDal<Entities::Configuration, Entities::EntityList<Entities::Configuration>, QString, Configurations>,
      public Dal::ConfigurationsDal
{
public:
    ConfigurationsDal() = default;
    ~ConfigurationsDal() override;

    // Both conditions must match: versionType 2 leaves out the same program's rows of type 1.
    Entities::EntityList<Entities::Configuration> listByProgram(const QString &idProgram, int versionType) override;

    void addDefaultOrder(Orm::Query &query) override;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
