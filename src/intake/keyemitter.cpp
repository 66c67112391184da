/*
 * Posts key presses, releases and input-method text to QML items and buffers keys until a field
 * can take them. emitKey, pressKey, releaseKey and sendKey first pass through handedToGuiThread,
 * which queues the same call on the emitter's own thread when needed; there a target is picked and
 * the event goes into Qt's queue. Buffered keys leave singly through take or as a batch through
 * handleKey. Focus requests share m_focusAfterBoxes: giveFocus fills it while a box is open, and
 * focusAfterBoxes empties it.
 */
#include "intake/keyemitter.h"

#include "app/application.h"
#include "entities/wenloexception.h"
#include "intake/inputsources.h"
#include "race/datetime.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>

#include <algorithm>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

constexpr qint64 TICKS_PER_MS = 50;
const char *const HANDLE_FUNCTION_BUTTONS = "handleFunctionButtons";
const char *const BOX_CONTAINER = "boxContainer";
const char *const BOX_CLOSING = "isClosing";
const QChar DEL_CHARACTER(0x7F);

bool isFunctionButton(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F15;
}

bool isDigitKey(int key)
{
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

QString keyText(int key)
{
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

// The Alt key of the device's keypad.
bool hardwareAltPressed()
{
    const QSharedPointer<Application> application = applicationPointer;
    return application && InputSources::installed().isAltPressed(*application);
}

void postKeyEvent(QObject *target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text,
                  uint nativeScanCode = 0, int priority = Qt::NormalEventPriority)
{
    QCoreApplication::postEvent(target, new QKeyEvent(type, key, modifiers, nativeScanCode, 0, 0, text, false, 1),
                                priority);
}

void postKeyPair(QObject *target, int key, Qt::KeyboardModifiers modifiers, uint nativeScanCode = 0,
                 int priority = Qt::NormalEventPriority)
{
    // Both events get the same priority, since Qt delivers equal priorities in posting order; a
    // lower one for the press would let the release overtake it.
    postKeyEvent(target, QEvent::KeyPress, key, modifiers, keyText(key), nativeScanCode, priority);
    postKeyEvent(target, QEvent::KeyRelease, key, modifiers, QString(), nativeScanCode, priority);
}

Qt::KeyboardModifiers hardwareModifiers()
{
    return hardwareAltPressed() ? Qt::AltModifier : Qt::NoModifier;
}

// The main window's active focus item; null without one. found tells whether
// there is a main window at all.
QQuickItem *mainWindowFocusItem(bool &found)
{
    const QSharedPointer<Application> application = applicationPointer;
    QQuickWindow *window = application ? application->getMainWindow() : nullptr;
    found = window != nullptr;
    return window ? window->activeFocusItem() : nullptr;
}

} // namespace

// --- the buffer

void KeyEmitter::appendTimed(int key)
{
    const qint64 now = DateTime::getDateTime();
    // The time and its flag change under one lock, so isIdleFor sees them together.
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_lastKeyTime = now;
    m_timed = true;
    m_pendingKeys.append(key);
}

void KeyEmitter::pushTimed(int key)
{
    appendTimed(key);
}

void KeyEmitter::pushTimedFromControl(int key)
{
    appendTimed(key);
}

void KeyEmitter::push(int key)
{
    // Leaves m_lastKeyTime alone, so a key put in front does not restart the idle period.
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_pendingKeys.prepend(key);
}

int KeyEmitter::take()
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    return m_pendingKeys.isEmpty() ? 0 : m_pendingKeys.takeFirst();
}

void KeyEmitter::clearKeys()
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_pendingKeys.clear();
}

bool KeyEmitter::isIdleFor(qint64 ms)
{
    const qint64 now = DateTime::getDateTime();
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    // A last push later than now can mean that the clock was set back; without this case the wait
    // would last until the clock caught up. For ms = 200 the last push must be at least 200 * 50 =
    // 10000 ticks old.
    return !m_timed || m_lastKeyTime > now || now - m_lastKeyTime >= ms * TICKS_PER_MS;
}

bool KeyEmitter::isContainingNumbers()
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    return std::any_of(m_pendingKeys.cbegin(), m_pendingKeys.cend(), isDigitKey);
}

int KeyEmitter::getKeyFromString(const QString &text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Only the first chord of a longer sequence is used, and its modifier bits stay in the result.
    return sequence.isEmpty() ? 0 : sequence[0];
}

// --- posting keys

bool KeyEmitter::handedToGuiThread(QObject *receiver, const std::function<void(QObject *receiver)> &call)
{
    // False lets the caller go on. The queued call runs the same method again on the emitter's
    // thread, where this test returns false and the work is done.
    if (QThread::currentThread() == thread())
        return false;
    const QPointer<QObject> guarded(receiver);
    // Remembers whether a receiver was given: a null one is legal and can lead to the focus
    // object, while one destroyed before the call runs must not be mistaken for it.
    const bool hadReceiver = receiver != nullptr;
    QMetaObject::invokeMethod(
        this,
        [guarded, hadReceiver, call] {
            // A receiver that went meanwhile would have dropped the events.
            if (hadReceiver && !guarded)
                return;
            call(guarded.data());
        },
        Qt::QueuedConnection);
    return true;
}

KeyEmitter::Target KeyEmitter::chooseTarget(Qt::Key key, QObject *receiver) const
{
    bool hasWindow = false;
    QQuickItem *focusItem = mainWindowFocusItem(hasWindow);
    if (hasWindow) {
        // A window without a focus item drops the key even when the caller named a receiver.
        if (!focusItem)
            return {};
        if (isFunctionButton(key) && focusItem->property(HANDLE_FUNCTION_BUTTONS).toBool())
            return {focusItem, true};
    }
    return {receiver ? receiver : QGuiApplication::focusObject(), false};
}

void KeyEmitter::emitKey(Qt::Key key, QObject *receiver, bool altPressed, bool shiftPressed, bool ctrlPressed,
                         uint nativeScanCode)
{
    if (handedToGuiThread(receiver, [=](QObject *guarded) {
            emitKey(key, guarded, altPressed, shiftPressed, ctrlPressed, nativeScanCode);
        }))
        return;
    Qt::KeyboardModifiers modifiers = hardwareModifiers();
    if (altPressed)
        modifiers |= Qt::AltModifier;
    if (shiftPressed)
        modifiers |= Qt::ShiftModifier;
    if (ctrlPressed)
        modifiers |= Qt::ControlModifier;

    const Target target = chooseTarget(key, receiver);
    if (!target.object)
        return;
    postKeyPair(target.object, key, modifiers, nativeScanCode);
    // The focus item took the receiver's place as target, so a receiver named by the caller gets
    // its own pair as well.
    if (target.handlesFunctionButtons && receiver)
        postKeyPair(receiver, key, modifiers, nativeScanCode);
}

void KeyEmitter::pressKey(Qt::Key key, QObject *receiver, QString text)
{
    if (handedToGuiThread(receiver, [=](QObject *guarded) { pressKey(key, guarded, text); }))
        return;
    const Target target = chooseTarget(key, receiver);
    if (target.object)
        postKeyEvent(target.object, QEvent::KeyPress, key, hardwareModifiers(), text.isEmpty() ? keyText(key) : text);
}

void KeyEmitter::releaseKey(Qt::Key key, QObject *receiver)
{
    if (handedToGuiThread(receiver, [=](QObject *guarded) { releaseKey(key, guarded); }))
        return;
    const Target target = chooseTarget(key, receiver);
    if (target.object)
        postKeyEvent(target.object, QEvent::KeyRelease, key, hardwareModifiers(), QString());
}

void KeyEmitter::handleKey(QObject *receiver, bool isSendPostEvent, QString parentName)
{
    if (!receiver)
        return;
    // Waits for the buffer: its holders never call out, and keys left behind
    // would miss the entry that is waiting for them.
    QList<int> keys;
    {
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        // Swapping takes the whole batch and frees the mutex before events are posted; a key
        // pushed during the replay waits for the next call.
        keys.swap(m_pendingKeys);
    }

    QObject *target = receiver;
    if (!parentName.isEmpty()) {
        while (target->objectName() != parentName && target->parent())
            target = target->parent();
    }
    try {
        // Read once for the batch: the keys get the Alt state of the replay, not of the moment
        // they were typed.
        const Qt::KeyboardModifiers modifiers = hardwareModifiers();
        // High priority puts the replayed keys ahead of normal-priority events still queued, such
        // as keys from emitKey.
        for (int key : keys)
            postKeyPair(target, key, modifiers, 0, Qt::HighEventPriority);
        // Event type 0 means every type, so other events waiting for target are delivered here
        // too, and their handlers run before handleKey returns.
        if (isSendPostEvent)
            QCoreApplication::sendPostedEvents(target, 0);
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::KeyEmitter::handleKey", __FILE__, __LINE__);
    }
}

// --- the focus of the entry fields

bool KeyEmitter::isBoxOpen(QQuickWindow *window)
{
    if (!window)
        return false;
    auto *container = qobject_cast<QQuickItem *>(m_boxContainer.data());
    // The container found is cached; the search is repeated when it has been destroyed or belongs
    // to another window.
    if (!container || container->window() != window) {
        container = window->findChild<QQuickItem *>(QLatin1String(BOX_CONTAINER));
        m_boxContainer = container;
    }
    if (!container)
        return false;
    const QList<QQuickItem *> boxes = container->childItems();
    return std::any_of(boxes.cbegin(), boxes.cend(), [](const QQuickItem *box) {
        return box->isVisible() && !box->property(BOX_CLOSING).toBool();
    });
}

void KeyEmitter::giveFocus(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item)
        return;
    if (isBoxOpen(item->window())) {
        m_focusAfterBoxes = item;
        return;
    }
    // Drops an older held request, which could otherwise take the focus away from this item later.
    m_focusAfterBoxes.clear();
    item->forceActiveFocus();
}

bool KeyEmitter::focusAfterBoxes()
{
    auto *item = qobject_cast<QQuickItem *>(m_focusAfterBoxes.data());
    // Cleared before the focus moves, so a request is used once and a new one made by a focus
    // handler is kept.
    m_focusAfterBoxes.clear();
    if (!item || !item->window())
        return false;
    item->forceActiveFocus();
    return true;
}

void KeyEmitter::sendKey(QString text, QObject *receiver)
{
    if (handedToGuiThread(receiver, [=](QObject *guarded) { sendKey(text, guarded); }))
        return;
    QObject *target = nullptr;
    // With an application the receiver is ignored and only the main window's focus item gets the
    // text; without one, the receiver or the focus object does.
    if (applicationPointer) {
        bool hasWindow = false;
        target = mainWindowFocusItem(hasWindow);
    } else {
        target = receiver ? receiver : QGuiApplication::focusObject();
    }
    if (!target)
        return;
    auto *event = new QInputMethodEvent;
    // Replaces the one character before the cursor with nothing: with the cursor after "AB", "A"
    // remains.
    if (text == QString(DEL_CHARACTER))
        event->setCommitString(QString(), -1, 1);
    else
        event->setCommitString(text);
    QCoreApplication::postEvent(target, event);
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
