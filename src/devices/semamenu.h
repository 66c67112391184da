#pragma once
// The key the start light's menu box reported, for the thread that waits on
// the menu: the box writes it on the GUI thread, the menu takes it after its
// wait has ended.

#include <QObject>

#include <atomic>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class SemaMenuKey : public QObject
{
    Q_OBJECT
public:
    // The key reported since the last take; 0 for none.
    int take() { return m_key.exchange(0); }

public slots:
    void setResult(int key) { m_key = key; }

private:
    std::atomic<int> m_key{0};
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
