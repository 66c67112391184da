// Race parameters as JSON (a JSON document read into the object of
// JsonSettingsDal). Holds for any bytes: one setting per key, in key order,
// with the key's text or empty text; every key answers get; storing the list
// back keeps every key with its listed text; remove and clear remove.

#include "fuzzsupport.h"

#include "app/jsontext.h"
#include "database/jsonsettingsdal.h"
#include "entities/setting.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using Wenlo::Vek3::Dal_QxORM::JsonSettingsDal;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonDocument document =
        Wenlo::Vek3::UI::JsonText::read(DravoFuzz::bytes(data, size));
    if (!document.isObject())
        return 0;
    QJsonObject object = document.object();
    const QJsonObject original = object;
    JsonSettingsDal store(&object);

    auto settings = store.list(false);
    const QStringList keys = original.keys();
    require(settings.size() == keys.size(), "one setting per key");
    for (int i = 0; i < settings.size(); ++i) {
        const QJsonValue value = original.value(keys.at(i));
        require(settings.at(i)->getParameterName() == keys.at(i), "settings come in key order", keys.at(i));
        require(settings.at(i)->getDataValue() == (value.isString() ? value.toString() : QString()),
                "a setting holds its key's text or empty text", keys.at(i));
        require(store.get(QVariant(), keys.at(i)).isValid(), "every key answers get", keys.at(i));
    }

    store.update(settings);
    require(object.keys() == keys, "storing the list keeps the keys");
    for (int i = 0; i < settings.size(); ++i)
        require(object.value(keys.at(i)) == QJsonValue(settings.at(i)->getDataValue()), "a stored setting is its text",
                keys.at(i));

    if (!keys.isEmpty()) {
        store.remove(settings.first());
        require(!store.get(QVariant(), keys.first()).isValid(), "a removed key is gone", keys.first());
    }
    store.clear();
    require(object.isEmpty() && store.list(false).isEmpty(), "clear empties the object");
    return 0;
}
