#pragma once
// Race parameters as a JSON object that the caller owns: each key is a
// parameter name, each value normally a JSON string. The store keeps a
// pointer to the object (no copy) and changes it at once; the caller keeps it
// alive, and unchanged by other threads, while the store is in use.

#include "keyvaluesettingsdal.h"

class QJsonObject;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class JsonSettingsDal : public KeyValueSettingsDal
{
public:
    using KeyValueSettingsDal::list;
    using KeyValueSettingsDal::update;

    explicit JsonSettingsDal(QJsonObject *object);

    // One setting per key, in the object's (ascending) key order; a value
    // that is not a JSON string lists with empty DataValue.
    SettingList list(bool withRelations) override;
    // Sets the key to DataValue as a JSON string; returns the same setting.
    SettingPtr add(SettingPtr setting) override;
    // Removes the key; an empty pointer.
    SettingPtr remove(SettingPtr setting) override;
    // Replaces the object by an empty one.
    void clear() override;
    // The value converted to a QVariant (text, double, bool, ...), or an
    // invalid QVariant for an absent key.
    QVariant get(const QVariant &idRace, const QString &parameterName) override;

private:
    QJsonObject *const m_object;
};

} // namespace Dal_QxORM
} // namespace Vek3
} // namespace Wenlo
