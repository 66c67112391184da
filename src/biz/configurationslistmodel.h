#pragma once
// The configurations of the open race database.
// The business list model over Configuration and its service: the template's
// rows and operations under this class's meta-object, with the invokables QML
// calls, and the configurations' roles: "idConfiguration", "RowIndex",
// "ConfigurationName", "VersionType", "idProgram" (257 to 261) after "Index".
// A configuration without program reads an invalid "idProgram"; an edit is
// stored at once.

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

    enum Roles { IdConfigurationRole = IndexRole + 1, RowIndexRole, ConfigurationNameRole, VersionTypeRole, IdProgramRole };

    DRAVO_BASE_LIST_MODEL_INVOKABLES(Configuration, QString)

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
#ifndef Q_MOC_RUN
    // Invokable through the line above.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored configuration of the map's "idConfiguration" with the map's
    // other keys written into it; false when none has that id.
    bool updateQmlObject(const QVariantMap &entityMap) override;
#endif
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
