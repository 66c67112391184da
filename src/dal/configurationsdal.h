#pragma once

#include "dal/basedal.h"
#include "entities/configuration.h"

#include <QString>

namespace Wenlo {
namespace Vek3 {
namespace Dal {

// The configurations (named setting sets of one timing program).
class ConfigurationsDal
    : public virtual BaseDal<Entities::Configuration, Entities::EntityList<Entities::Configuration>, QString>
{
public:
    ~ConfigurationsDal() override = default;

    // The configurations of one program and version type, without relations, by row index.
    virtual Entities::EntityList<Entities::Configuration> listByProgram(const QString &idProgram, int versionType) = 0;
};

} // namespace Dal
} // namespace Vek3
} // namespace Wenlo
