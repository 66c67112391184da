/*
 * Holds one row of the program catalogue as a QObject, so that its columns can be read, written
 * and bound by name through Qt properties. RowIndex may be absent, so it is published twice, as an
 * optional and as the plain number RowIndex_. Both properties write through an overload of
 * setRowIndex and share the RowIndexChanged signal, so bindings on either one follow the same
 * change.
 */
#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"
#include "entities/optionalmetatypes.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

class Configuration;

// One timing program of the catalogue (table Programs), keyed by its short code.
class Program : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QString idProgram READ getidProgram WRITE setidProgram NOTIFY idProgramChanged)
    Q_PROPERTY(boost::optional<qint64> RowIndex READ getRowIndex WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(qlonglong RowIndex_ READ getRowIndex_ WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(QString ProgramName READ getProgramName WRITE setProgramName NOTIFY ProgramNameChanged)
    Q_PROPERTY(EntityList<Configuration> Configurations READ getConfigurations WRITE setConfigurations NOTIFY ConfigurationsChanged)

public:
    explicit Program(QObject *parent = nullptr);
    explicit Program(const QVariant &key, QObject *parent = nullptr);
    // A QString key matches this overload exactly; without it the text would convert to a QVariant
    // and use the constructor above.
    explicit Program(const QString &key, QObject *parent = nullptr);

    virtual QString get_Key() const;

    QString getidProgram() const;
    void setidProgram(const QString &value);

    boost::optional<qint64> getRowIndex() const;
    void setRowIndex(const boost::optional<qint64> &value);
    qlonglong getRowIndex_() const;
    void setRowIndex(const qlonglong &value);

    QString getProgramName() const;
    void setProgramName(const QString &value);

    EntityList<Configuration> getConfigurations() const;
    void setConfigurations(const EntityList<Configuration> &value);

signals:
    void idProgramChanged();
    void RowIndexChanged();
    void ProgramNameChanged();
    void ConfigurationsChanged();

private:
    QString m_idProgram;
    // Empty means that the program has no index, which is not the same as an index of 0.
    boost::optional<qint64> m_RowIndex;
    QString m_ProgramName;
    EntityList<Configuration> m_Configurations;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
