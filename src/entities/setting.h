/*
 * Declares an entity that ties a named text value to a race and exposes each part as a Qt property
 * with its own change signal.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

class Race;

// One race parameter as a name and a text value (table Settings).
class Setting : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idSetting READ getidSetting WRITE setidSetting NOTIFY idSettingChanged)
    Q_PROPERTY(QString ParameterName READ getParameterName WRITE setParameterName NOTIFY ParameterNameChanged)
    Q_PROPERTY(QString DataValue READ getDataValue WRITE setDataValue NOTIFY DataValueChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)

public:
    explicit Setting(QObject *parent = nullptr);
    // Pass a zero key as QVariant(0): a literal 0 converts to a null parent and picks the
    // constructor above, leaving the id unset.
    explicit Setting(const QVariant &key, QObject *parent = nullptr);

    virtual QString get_Key() const;

    QVariant getidSetting() const;
    void setidSetting(const QVariant &value);

    QString getParameterName() const;
    void setParameterName(const QString &value);

    // The value stays text whatever it stands for, so a caller that needs a number or a flag
    // converts it and handles text that does not parse.
    QString getDataValue() const;
    void setDataValue(const QString &value);

    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

signals:
    void idSettingChanged();
    void ParameterNameChanged();
    void DataValueChanged();
    void idRaceChanged();

private:
    QVariant m_idSetting;
    QString m_ParameterName;
    QString m_DataValue;
    EntityPtr<Race> m_idRace;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
