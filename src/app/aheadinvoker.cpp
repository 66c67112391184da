/*
 * Carries posted functions to the invoker's thread inside a custom event: post wraps the work,
 * Qt's event loop delivers it, and event unwraps and runs it.
 */
#include "app/aheadinvoker.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

class WorkEvent : public QEvent
{
public:
    explicit WorkEvent(std::function<void()> work)
        : QEvent(type())
        , m_work(std::move(work))
    {
    }

    static QEvent::Type type()
    {
        // Registered on the first call and kept, so post and event use the same number; a new
        // registration per call would leave posted work unrecognised.
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    void run() const { m_work(); }

private:
    std::function<void()> m_work;
};

} // namespace

AheadInvoker::AheadInvoker(QObject *parent)
    : QObject(parent)
{
}

void AheadInvoker::post(std::function<void()> work)
{
    // Qt owns the event from here and deletes it after delivery.
    QCoreApplication::postEvent(this, new WorkEvent(std::move(work)), Qt::HighEventPriority);
}

bool AheadInvoker::event(QEvent *event)
{
    if (event->type() != WorkEvent::type())
        return QObject::event(event);
    static_cast<const WorkEvent *>(event)->run();
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
