#pragma once
// Runs work on the invoker's thread ahead of the events already waiting
// there (Qt::HighEventPriority), in the order it was posted. Work still
// waiting when the invoker is destroyed does not run.
//
// For work that another thread waits for while the invoker's thread is busy
// with a queue of its own: the work then waits for the event in progress,
// not for the whole queue.
//
// Thread rules: post from any thread; the work runs on the invoker's thread.

#include <QObject>

#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class AheadInvoker : public QObject
{
public:
    explicit AheadInvoker(QObject *parent = nullptr);

    void post(std::function<void()> work);

protected:
    bool event(QEvent *event) override;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
