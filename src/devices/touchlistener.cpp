/*
 * Sits as an event filter on each object given to listenTo. For every event it first emits the
 * signal that fits, then decides from the two flags whether a pointer event goes on to the object;
 * key presses are reported and passed on whatever the flags say.
 */
#include "devices/touchlistener.h"

#include <QEvent>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

bool isPointerEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    default:
        return false;
    }
}

} // namespace

TouchListener::TouchListener(QObject *parent)
    : QObject(parent)
{
}

void TouchListener::listenTo(QObject *object)
{
    if (object)
        object->installEventFilter(this);
}

bool TouchListener::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress)
        emit keyPress();
    if (m_touchEnabled) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin)
            emit touchBegin();
        else if (type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd)
            emit touchEnd();
        // In standby a press has already emitted touchBegin, so it can be noticed, but it falls
        // through and is swallowed below.
        if (!m_standby)
            return QObject::eventFilter(watched, event);
    }
    if (isPointerEvent(type)) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
