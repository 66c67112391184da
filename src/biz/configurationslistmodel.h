#pragma once
// The configurations of the open race database.
// The business list model over Configuration and its service: the template's rows and
// operations under this class's meta-object, with the invokables QML calls.

#include "biz/baselistmodel.h"
#include "biz/configurationsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::Configuration, EntityList<Entities::Configuration>, QString,
                                    Dal::ConfigurationsDal, ConfigurationsBiz>;

class ConfigurationsListModel : public BaseListModel<Entities::Configuration, EntityList<Entities::Configuration>,
                                                     QString, Dal::ConfigurationsDal, ConfigurationsBiz>
{
    Q_OBJECT

public:
    using Configuration = Entities::Configuration;
    using BaseListModel::BaseListModel;

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Configuration, QString)
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
