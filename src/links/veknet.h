#pragma once
// The PC-to-PC link in least form: the link of the open race, whether
// it is active, the logical channels whose inputs it takes over (so the
// intake leaves them to it), and the mutex that a task building a message
// for it holds, and its list of peers (empty until a peer list is set).
// Nothing is sent or received yet.
//
// Thread rules: isActive and channelMap may be read and set from any thread.

#include "race/guarded.h"

#include <QMutex>
#include <QObject>
#include <QVariantList>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class VekNet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive)
public:
    explicit VekNet(RunningRace *race = nullptr, QObject *parent = nullptr)
        : QObject(parent)
        , m_race(race)
    {
    }

    RunningRace *race() const { return m_race; }

    bool isActive() const { return m_isActive; }
    void setIsActive(bool value) { m_isActive = value; }

    // One map per peer: "Name", "IsConnected", "EndPoint", "BytesReceived".
    QVariantList getVekNetList() const { return peers.get(); }
    Guarded<QVariantList> peers;

    // Logical channel to true: an input of that channel belongs to the link.
    GuardedMap<int, bool> channelMap;
    QMutex mutex;

private:
    RunningRace *const m_race;
    std::atomic<bool> m_isActive{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
