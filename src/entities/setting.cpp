/*
 * Returns the stored fields as they are and routes every setter through ChangeRule::assign,
 * handing it the field, the new value and the matching signal.
 */
#include "entities/setting.h"

#include "entities/changerule.h"

namespace Wenlo {
namespace Vek3 {
namespace Entities {

Setting::Setting(QObject *parent)
    : QObject(parent)
{
}

// The key goes straight into the field, not through setidSetting(), so construction emits no
// idSettingChanged.
Setting::Setting(const QVariant &key, QObject *parent)
    : QObject(parent)
    , m_idSetting(key)
{
}

QString Setting::get_Key() const
{
    // An id of 12 gives "12"; an id never set is an invalid QVariant and gives an empty string.
    return m_idSetting.toString();
}

QVariant Setting::getidSetting() const
{
    return m_idSetting;
}

void Setting::setidSetting(const QVariant &value)
{
    ChangeRule::assign(this, m_idSetting, value, &Setting::idSettingChanged);
}

QString Setting::getParameterName() const
{
    return m_ParameterName;
}

void Setting::setParameterName(const QString &value)
{
    ChangeRule::assign(this, m_ParameterName, value, &Setting::ParameterNameChanged);
}

QString Setting::getDataValue() const
{
    return m_DataValue;
}

void Setting::setDataValue(const QString &value)
{
    ChangeRule::assign(this, m_DataValue, value, &Setting::DataValueChanged);
}

EntityPtr<Race> Setting::getidRace() const
{
    return m_idRace;
}

void Setting::setidRace(const EntityPtr<Race> &value)
{
    ChangeRule::assign(this, m_idRace, value, &Setting::idRaceChanged);
}

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
