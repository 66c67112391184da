/*
 * Presents a configuration as Qt properties, with the program it belongs to and the races made
 * from it as relations. The key is a QString and not a QVariant, so Key and idConfiguration read
 * the same text, but only idConfiguration has a signal and can be written.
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

// Named here only as template arguments; following idProgram or Races needs the full headers.
class Program;
class Race;

// One configuration of a program (table Configurations), keyed by its short code;
// races are created from it.
class Configuration : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QString idConfiguration READ getidConfiguration WRITE setidConfiguration NOTIFY idConfigurationChanged)
    Q_PROPERTY(qlonglong RowIndex READ getRowIndex WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(QString ConfigurationName READ getConfigurationName WRITE setConfigurationName NOTIFY ConfigurationNameChanged)
    Q_PROPERTY(qlonglong VersionType READ getVersionType WRITE setVersionType NOTIFY VersionTypeChanged)
    Q_PROPERTY(EntityPtr<Program> idProgram READ getidProgram WRITE setidProgram NOTIFY idProgramChanged)
    Q_PROPERTY(EntityList<Race> Races READ getRaces WRITE setRaces NOTIFY RacesChanged)

public:
    explicit Configuration(QObject *parent = nullptr);
    explicit Configuration(const QVariant &key, QObject *parent = nullptr);
    // Chosen for a QString argument as the exact match. A bare character literal would convert to
    // QString and to QVariant equally well and make the call ambiguous, so wrap it first.
    explicit Configuration(const QString &key, QObject *parent = nullptr);

    virtual QString get_Key() const;

    QString getidConfiguration() const;
    void setidConfiguration(const QString &value);

    qlonglong getRowIndex() const;
    void setRowIndex(const qlonglong &value);

    QString getConfigurationName() const;
    void setConfigurationName(const QString &value);

    qlonglong getVersionType() const;
    void setVersionType(const qlonglong &value);

    EntityPtr<Program> getidProgram() const;
    void setidProgram(const EntityPtr<Program> &value);

    EntityList<Race> getRaces() const;
    void setRaces(const EntityList<Race> &value);

signals:
    // Kept in property order, which makes this signal 0; a new property's signal belongs at the
    // matching place.
    void idConfigurationChanged();
    void RowIndexChanged();
    void ConfigurationNameChanged();
    void VersionTypeChanged();
    void idProgramChanged();
    void RacesChanged();

private:
    QString m_idConfiguration;
    qlonglong m_RowIndex = 0;
    QString m_ConfigurationName;
    qlonglong m_VersionType = 0;
    EntityPtr<Program> m_idProgram;
    EntityList<Race> m_Races;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
