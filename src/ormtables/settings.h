#pragma once
// ORM table class of table "Settings": one parameter of a race, as a name and a value.
// Members in registration order; see registerTable and orm/table.h.

#include "orm/table.h"
#include "orm/tableoperations.h"

#include <QString>
#include <QVariant>

#include <memory>

class QDataStream;
class QSqlDatabase;
class QSqlError;

namespace Wenlo {
namespace Vek3 {
namespace Dal_QxORM {

class Races;

class Settings
{
public:
    QVariant m_idSetting;
    QString m_ParameterName;
    QString m_DataValue;
    std::shared_ptr<Races> m_idRace;

    Settings();
    explicit Settings(const QVariant &id);
    Settings(const Settings &other);
    Settings &operator=(const Settings &other);
    virtual ~Settings();

    QVariant getidSetting() const;
    void setidSetting(const QVariant &value);

    QString getParameterName() const;
    void setParameterName(const QString &value);

    QString getDataValue() const;
    void setDataValue(const QString &value);

    std::shared_ptr<Races> getidRace() const;
    std::shared_ptr<Races> getidRace(bool loadFromDatabase, const QString &appendRelations, QSqlDatabase *database, QSqlError *error);
    void setidRace(const std::shared_ptr<Races> &value);

    static QString table_name();
    static QString column_idSetting();
    static QString column_ParameterName();
    static QString column_DataValue();
    static QString relation_idRace();

    // Registers the table, its key, columns and relations (orm/table.h).
    static void registerTable(Orm::Table<Settings> &table);
};

// Layout: orm/tablestream.h.
QDataStream &operator<<(QDataStream &stream, const Settings &object);
QDataStream &operator>>(QDataStream &stream, Settings &object);

} // namespace Dal_QxORM

// Compiled once, in settings.cpp.
extern template class Orm::Table<Dal_QxORM::Settings>;
extern template class Orm::TableOperations<Dal_QxORM::Settings>;

} // namespace Vek3
} // namespace Wenlo
