#pragma once
// Stand-in until the PC-to-PC link lands: whether it is active, and the
// mutex that a task building a message for it holds.
//
// Thread rules: isActive may be read and set from any thread.

#include <QMutex>
#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class VekNet : public QObject
{
    Q_OBJECT
public:
    explicit VekNet(QObject *parent = nullptr) : QObject(parent) {}

    bool isActive() const { return m_isActive; }
    void setIsActive(bool active) { m_isActive = active; }

    QMutex mutex;

private:
    std::atomic<bool> m_isActive{false};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
