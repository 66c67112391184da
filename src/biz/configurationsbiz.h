#pragma once
// The configurations of the open race database.
//
// Every method forwards to the data-access operation of the same name; a
// std::exception is logged under the method's name and rethrown (BaseBiz).

#include "biz/basebiz.h"
#include "dal/configurationsdal.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

class ConfigurationsBiz : public BaseBiz<Entities::Configuration, Entities::EntityList<Entities::Configuration>,
                                         QString, Dal::ConfigurationsDal>
{
public:
    ConfigurationsBiz();

    Entities::EntityList<Entities::Configuration> listByProgram(const QString &idProgram, int versionType);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
