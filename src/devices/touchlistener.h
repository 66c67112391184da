#pragma once
// Watches the events of a QML object (the main window): reports key presses
// and the touches and clicks that go down and up, and swallows pointer events
// while the touch screen is off or the device is in standby.
//
// Thread rules: GUI thread only, where the watched object's events arrive.

#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TouchListener : public QObject
{
    Q_OBJECT
public:
    explicit TouchListener(QObject *parent = nullptr);

    Q_INVOKABLE void listenTo(QObject *object);

    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isStandby() const { return m_standby; }
    void setStandby(bool standby) { m_standby = standby; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void touchBegin();
    void touchEnd();
    void keyPress();

private:
    bool m_touchEnabled = true;
    bool m_standby = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
