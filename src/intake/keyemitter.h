#pragma once
// Turns key codes into Qt key events posted to QML items, and keeps the keys
// typed before an entry field was ready, to be replayed into it.
//
// Target of emitKey, pressKey and releaseKey: with the main window, nothing
// when it has no active focus item; that item when it handles the function
// buttons (property handleFunctionButtons) and the key is F1 to F15; else the
// receiver, or the application's focus object.
//
// Thread rules: the emitter lives on the GUI thread. The buffer operations
// (pushTimed, pushTimedFromControl, push, take, clearKeys, isIdleFor,
// isContainingNumbers) may be called from any thread; they hold the buffer
// mutex briefly and never call out. emitKey, pressKey, releaseKey and
// sendKey may be called from any thread: called elsewhere they are handed to
// the GUI thread and return at once, since the window and its focus item are
// read there only. handleKey, giveFocus and focusAfterBoxes run on the GUI
// thread (QML calls them).
//
// The focus of the pages' entry fields goes through giveFocus: while a box
// of the main window is open (a visible child of "boxContainer" that is not
// closing) it keeps the keyboard focus until it is answered, and the field
// asked for last gets it once the last box has closed.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <mutex>

class QQuickWindow;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class KeyEmitter : public QObject
{
    Q_OBJECT
public:
    KeyEmitter() = default;

    // Appends key and notes the time of the push (isIdleFor).
    void pushTimed(int key);
    void pushTimedFromControl(int key);
    // Puts key in front: it is replayed and taken first.
    void push(int key);
    // The first key, removed; 0 when there is none.
    int take();
    // Empties the buffer; the time of the last timed push stays.
    void clearKeys();
    // True before any timed push, when the last one lies in the future, or
    // when at least ms milliseconds have passed since it.
    bool isIdleFor(qint64 ms);

    // The first key of a portable key-sequence text ("F5", "Esc"); 0 for none.
    Q_INVOKABLE int getKeyFromString(const QString &text);

    // Gives item (a QML item) the active focus now, or once no box is open.
    Q_INVOKABLE void giveFocus(QObject *item);
    // Called when the last box has closed: gives the focus held back to its
    // item; false when none was held back (or its item is gone).
    Q_INVOKABLE bool focusAfterBoxes();

public slots:
    void emitKey(Qt::Key key, QObject *receiver = nullptr, bool altPressed = false, bool shiftPressed = false,
                 bool ctrlPressed = false, uint nativeScanCode = 0);
    // text: the event's text; empty: the key-sequence text of the key.
    void pressKey(Qt::Key key, QObject *receiver = nullptr, QString text = QString());
    void releaseKey(Qt::Key key, QObject *receiver = nullptr);
    // Replays the buffered keys, oldest first, into receiver, or into its
    // nearest ancestor named parentName (the topmost one when none is), and
    // empties the buffer; with isSendPostEvent they are delivered at once.
    void handleKey(QObject *receiver, bool isSendPostEvent = true, QString parentName = QString());
    bool isContainingNumbers();
    // Types text into the focus item as input-method text; the single
    // character DEL deletes the character before the cursor.
    void sendKey(QString text, QObject *receiver = nullptr);

private:
    struct Target
    {
        QObject *object = nullptr;
        // Chosen because it handles the function buttons itself.
        bool handlesFunctionButtons = false;
    };

    // GUI thread only.
    Target chooseTarget(Qt::Key key, QObject *receiver) const;
    // Whether the call was handed to the GUI thread (the caller then stops).
    bool handedToGuiThread(QObject *receiver, const std::function<void(QObject *receiver)> &call);
    void appendTimed(int key);
    bool isBoxOpen(QQuickWindow *window);

    QList<int> m_pendingKeys;
    // A standard lock, which a thread-sanitizer build sees.
    std::mutex m_bufferMutex;
    bool m_timed = false;
    qint64 m_lastKeyTime = 0;
    // GUI thread only: QML items.
    QPointer<QObject> m_focusAfterBoxes;
    QPointer<QObject> m_boxContainer;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
