#pragma once

#include "entities/baseentity.h"
#include "entities/entityptr.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Wenlo {
namespace Vek3 {
namespace Entities {

class Athlete;
class StartingList;

// One athlete's place in a relay entry of the starting list (table StartingListRelays).
// The places of one relay have no order of their own.
class StartingListRelay : public QObject, public BaseEntity
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ get_Key)
    Q_PROPERTY(QVariant idStartingListRelay READ getidStartingListRelay WRITE setidStartingListRelay NOTIFY idStartingListRelayChanged)
    Q_PROPERTY(EntityPtr<StartingList> idStartingList READ getidStartingList WRITE setidStartingList NOTIFY idStartingListChanged)
    Q_PROPERTY(EntityPtr<Athlete> idAthlete READ getidAthlete WRITE setidAthlete NOTIFY idAthleteChanged)

public:
    explicit StartingListRelay(QObject *parent = nullptr);

    virtual QString get_Key() const;

    QVariant getidStartingListRelay() const;
    void setidStartingListRelay(const QVariant &value);

    EntityPtr<StartingList> getidStartingList() const;
    void setidStartingList(const EntityPtr<StartingList> &value);

    EntityPtr<Athlete> getidAthlete() const;
    void setidAthlete(const EntityPtr<Athlete> &value);

signals:
    void idStartingListRelayChanged();
    void idStartingListChanged();
    void idAthleteChanged();

private:
    QVariant m_idStartingListRelay;
    EntityPtr<StartingList> m_idStartingList;
    EntityPtr<Athlete> m_idAthlete;
};

} // namespace Entities
} // namespace Vek3
} // namespace Wenlo
