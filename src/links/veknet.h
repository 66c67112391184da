#pragma once
// Stand-in until the PC-to-PC link lands: whether the link is active and the
// logical channels whose inputs it takes over, so the intake leaves them to
// it. Nothing is sent or received yet.
//
// Thread rules: both may be read and set from any thread.

#include "race/guarded.h"

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class VekNet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive)
public:
    explicit VekNet(QObject *parent = nullptr) : QObject(parent) {}

    bool isActive() const { return m_isActive; }
    void setIsActive(bool value) { m_isActive = value; }

    // Logical channel to true: an input of that channel belongs to the link.
    GuardedMap<int, bool> channelMap;

private:
    std::atomic<bool> m_isActive{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
