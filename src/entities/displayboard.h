/*
 * Presents a displayboard's settings as Qt properties for C++ and QML. IPAddress and Data come as
 * an optional and a plain companion that share a member, a WRITE name and a signal, so a write
 * through either reaches readers of both. The race is held as a single reference that stays as it
 * was last set.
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

class Race;

// One displayboard set up for a race (table Displayboards).
class Displayboard : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idDisplayboard READ getidDisplayboard WRITE setidDisplayboard NOTIFY idDisplayboardChanged)
    Q_PROPERTY(qlonglong RowIndex READ getRowIndex WRITE setRowIndex NOTIFY RowIndexChanged)
    Q_PROPERTY(qlonglong DisplayboardIndex READ getDisplayboardIndex WRITE setDisplayboardIndex NOTIFY DisplayboardIndexChanged)
    Q_PROPERTY(boost::optional<QString> IPAddress READ getIPAddress WRITE setIPAddress NOTIFY IPAddressChanged)
    Q_PROPERTY(QString IPAddress_ READ getIPAddress_ WRITE setIPAddress NOTIFY IPAddressChanged)
    Q_PROPERTY(boost::optional<qint64> Data READ getData WRITE setData NOTIFY DataChanged)
    Q_PROPERTY(qlonglong Data_ READ getData_ WRITE setData NOTIFY DataChanged)
    Q_PROPERTY(EntityPtr<Race> idRace READ getidRace WRITE setidRace NOTIFY idRaceChanged)

public:
    explicit Displayboard(QObject *parent = nullptr);
    // An int variable used as the key converts to QVariant and arrives here, but a literal 0 is
    // taken as a null parent by the other constructor.
    explicit Displayboard(const QVariant &key, QObject *parent = nullptr);

    virtual QString get_Key() const;

    QVariant getidDisplayboard() const;
    void setidDisplayboard(const QVariant &value);

    qlonglong getRowIndex() const;
    // Separate from DisplayboardIndex: changing one neither adjusts the other nor checks for a
    // duplicate among other displayboards.
    void setRowIndex(const qlonglong &value);

    qlonglong getDisplayboardIndex() const;
    void setDisplayboardIndex(const qlonglong &value);

    boost::optional<QString> getIPAddress() const;
    void setIPAddress(const boost::optional<QString> &value);
    QString getIPAddress_() const;
    void setIPAddress(const QString &value);

    boost::optional<qint64> getData() const;
    void setData(const boost::optional<qint64> &value);
    qlonglong getData_() const;
    void setData(const qlonglong &value);

    EntityPtr<Race> getidRace() const;
    void setidRace(const EntityPtr<Race> &value);

signals:
    void idDisplayboardChanged();
    void RowIndexChanged();
    void DisplayboardIndexChanged();
    void IPAddressChanged();
    // Serves both Data and Data_; storing 0 over absent data emits although Data_ stays 0.
    void DataChanged();
    void idRaceChanged();

private:
    QVariant m_idDisplayboard;
    // Both indexes start at 0, so a 0 does not show whether the column was ever set.
    qlonglong m_RowIndex = 0;
    qlonglong m_DisplayboardIndex = 0;
    boost::optional<QString> m_IPAddress;
    boost::optional<qint64> m_Data;
    EntityPtr<Race> m_idRace;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
