#pragma once
// The run definitions of the open race.
// The business list model over RunDefinition and its service: the template's
// rows and operations under this class's meta-object, with the invokables QML
// calls, and the roles "idRunDefinition" (257), "Run" (258), the optional
// columns "Heat" to "Extra" in table order (259 to 278) and "idRace" (279)
// after "Index". An unset field and a definition without race read as an
// invalid QVariant; an edit is stored at once.

#include "biz/baselistmodel.h"
#include "biz/rundefinitionsbiz.h"

namespace Wenlo {
namespace Vek3 {
namespace Biz {

extern template class BaseListModel<Entities::RunDefinition, EntityList<Entities::RunDefinition>, QVariant,
                                    Dal::RunDefinitionsDal, RunDefinitionsBiz>;

class RunDefinitionsListModel : public BaseListModel<Entities::RunDefinition, EntityList<Entities::RunDefinition>,
                                                     QVariant, Dal::RunDefinitionsDal, RunDefinitionsBiz>
{
    Q_OBJECT

public:
    using RunDefinition = Entities::RunDefinition;
    using BaseListModel::BaseListModel;

    enum Roles {
        IdRunDefinitionRole = IndexRole + 1,
        RunRole,
        // "Heat" .. "Extra": FirstFieldRole + the index in RunDefinitionFields.
        FirstFieldRole,
        IdRaceRole = FirstFieldRole + 20
    };

    DRAVO_BASE_LIST_MODEL_INVOKABLES(RunDefinition, QVariant)

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // A null value unsets an optional field; "Index" and unknown roles are refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
#ifndef Q_MOC_RUN
    // Invokable through the line above.
    bool addQmlObject(const QVariantMap &entityMap) override;
    // The stored definition of the map's "idRunDefinition" with the map's
    // other keys written into it; false when none has that key.
    bool updateQmlObject(const QVariantMap &entityMap) override;
#endif

private:
    // Writes the map's value of every column key it holds (not the key).
    static void writeFromMap(RunDefinition &definition, const QVariantMap &map);
};

} // namespace Biz
} // namespace Vek3
} // namespace Wenlo
