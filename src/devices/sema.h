#pragma once
// Stand-in until the start light lands: only whether it is off, the switch
// that turns it off and the activation that sets it. No lamp, tone or
// sequence is driven yet.
//
// Thread rules: any thread.

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class Sema : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOff READ isOff NOTIFY isOffChanged)
public:
    explicit Sema(QObject *parent = nullptr) : QObject(parent) {}

    bool isOff() const { return m_isOff; }
    void setSemaOff()
    {
        if (!m_isOff.exchange(true))
            emit isOffChanged();
    }
    void activate(bool active, bool isOff)
    {
        Q_UNUSED(active)
        if (m_isOff.exchange(isOff) != isOff)
            emit isOffChanged();
    }

signals:
    void isOffChanged();

private:
    std::atomic<bool> m_isOff{true};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
