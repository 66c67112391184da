#pragma once
// What the start light tells the application core at a start check, and the
// two counters of the boards it draws on.
//
// Thread rules: any thread; the counters have their own mutex.

#include <QMutex>
#include <QObject>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// The start check gives it a value (milliseconds) and triggers it; the
// application announces the start with that value.
class StartNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setValue(int value);
    virtual void trigger();

signals:
    void triggered(int value);

private:
    QAtomicInt m_value{0};
};

// A requested and a drawn count of the start light's board labels: the light
// redraws its labels while drawn is 0, then copies requested into it.
class StartLightBoardCounts
{
public:
    // A new board asks the light to draw its labels again.
    void request();
    // Whether the labels must be drawn; drawn takes the requested count then.
    bool takeRedraw();
    bool equal() const;

private:
    mutable QMutex m_mutex;
    int m_requested = 1;
    int m_drawn = 0;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
