#pragma once
// Lets a worker thread ask the operator for one value (a number, a text or a
// time) typed into a line-input field of its page, and wait for it. The wait
// ends when the operator confirms, cancels or ends the entry with a key, when
// the time-out of a software timer runs out, or when another thread calls
// setQuit.
//
// Life of an entry: idle -> bound (bindItem) -> active (busy, the field
// active) -> ended (the field deactivated, the links to it cut, the binding
// dropped, busy clear) -> idle. The next entry binds its field again.
//
// The field: a signal keyPressed(int key, int modifiers); the slots of the
// same name and parameters as the signals below (the LineInput QML control
// has them); a readable property displayText; a parent. An ancestor may carry
// the bool property isShowFastBarCommand: while it is true, F3 without
// modifiers is dropped.
//
// Thread rules:
// - The control lives on the thread that creates it, which must be the
//   field's (the GUI thread): onKeyPressed, timeOutTimer and
//   setIsShowFastBarCommand run there.
// - getInt, getText and getTime run on a worker thread and block it; the
//   worker processes its own thread's events every 50 ms meanwhile. The field
//   is read on its own thread only, through a blocking call: a thread that
//   waits for an entry on the GUI thread must keep processing events (setQuit
//   does).
// - The key and Alt out-parameters of an entry are written by the worker
//   only: each wake-up carries its key, so no other thread ever writes into
//   the worker's variables.
// - setQuit, resetTimeout, getItem and isBusy may be called from any thread;
//   setQuit with waitUntilSet must not be called from the thread blocked in
//   the entry.
// - Wake-ups reach an entry only while its wait takes them. A key the
//   operator types once the wait has ended (the field is still linked while
//   the entry winds up) goes to the key emitter's buffer, from which the next
//   entry's field replays it, as a key typed before that field showed.
// - Lock order: the state mutex, then a software timer's own mutex; the
//   queue mutex, then the key emitter's buffer mutex; no lock is held across
//   a call into another thread. The locks are standard ones, which a
//   thread-sanitizer build sees.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <boost/optional.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class TimerSoftware;

// Keys by bit: 0 Escape, 2 F16, 3 Up, 4 Down, 7 to 9 F1 to F3, 16 and 17 F4
// and F5, 33 Menu (exit and end masks); 21 to 25 F10 to F14, 32 F15 (ignore
// mask). Other bits mean nothing.
using KeyMask = quint64;

class KeyControl : public QObject
{
    Q_OBJECT
public:
    // mode bit value 2: keep the key emitter's buffered keys for the entry.
    static constexpr int MODE_KEEP_KEYS = 2;
    // mode exactly 4: show the preset (getInt) or a zeroed time (getTime) first.
    static constexpr int MODE_SHOW_PRESET = 4;

    // A non-null item is bound at once.
    explicit KeyControl(QObject *item = nullptr, QObject *parent = nullptr);
    ~KeyControl() override;

    void bindItem(QObject *item);
    // The bound field; null when no entry runs.
    QObject *getItem() const;
    bool isBusy() const { return m_busy; }
    // The entry's wait blocks for the next key: a key typed now is this
    // entry's, whereas one typed while busy but not waiting may already
    // belong to the next entry.
    bool isWaitingForKey() const { return m_waitingForKey; }

    // A number typed into item, or preset on a cancel. No value only when the
    // field is confirmed empty without a minimum. A zero time-out with a
    // preset (0 only when zeroPresetCounts) returns at once without showing.
    boost::optional<quint32> getInt(QObject *item, bool isFocused, bool isCanLostFocus,
                                    const boost::optional<quint32> &preset, const boost::optional<quint32> &minimum,
                                    const boost::optional<quint32> &maximum, KeyMask exitMask, Qt::Key *key,
                                    bool *altPressed, int mode,
                                    const boost::optional<quint32> &timeOut = boost::none,
                                    Qt::Key timeOutKey = Qt::Key(0), TimerSoftware *timer = nullptr,
                                    bool bdispEnds = false, KeyMask endMask = 0, bool zeroPresetCounts = false,
                                    KeyMask ignoreMask = 0);
    // The text confirmed in item; defaultText on Escape, Menu or a quit.
    QString getText(QObject *item, bool isFocused, bool isCanLostFocus, Qt::Key *key, const QString &defaultText);
    // A tick time typed into item with the input mask of timeFormat (unset:
    // the open race's precision); preset (or 0) on a cancel or a quit.
    qint64 getTime(QObject *item, bool isFocused, bool isCanLostFocus, const boost::optional<qint64> &preset,
                   KeyMask exitMask, const boost::optional<quint32> &timeFormat, Qt::Key *key, bool *altPressed,
                   int mode, const boost::optional<quint32> &timeOut = boost::none, Qt::Key timeOutKey = Qt::Key(0),
                   TimerSoftware *timer = nullptr, bool bdispEnds = false, KeyMask endMask = 0);

    Q_INVOKABLE void setIsShowFastBarCommand();

signals:
    void selectAll();
    void setKeyFilter(QVariant keyFilter);
    void setText(QVariant text);
    void setFocus(QVariant value);
    void setActiveFocus();
    void setError();
    void setEditActive(QVariant isActive, QVariant isFocused, QVariant mask, QVariant hasTimeValidator,
                       QVariant isCanLostFocus);
    // The entry refused the value its confirm key gave and waits again.
    void entryWaitsAgain();
    void setAltPressed();
    void setAltReleased();

public slots:
    void onKeyPressed(int key, int modifiers);
    void timeOutTimer();
    void resetTimeout();
    // Ends the running entry: with keyToSet, the worker reports that key;
    // mantainValue keeps what was typed (else the entry ends as cancelled);
    // waitUntilSet returns only once the entry has ended. False when no
    // entry's wait took it any more (one that has ended meanwhile).
    bool setQuit(boost::optional<Qt::Key> keyToSet = boost::none, bool waitUntilSet = false,
                 bool mantainValue = false);
    // Ends the running entry and every later one at once, as a quit: the
    // worker is going away, and its field may already be gone with its page.
    void close();

private:
    // One event that may end the wait. key: what the worker reports in its
    // key out-parameter (with alt), when hasKey; lastKey: the last key at the
    // time of posting (Menu stored as Escape).
    struct WakeUp
    {
        bool quit = false;
        int lastKey = 0;
        bool hasKey = false;
        int key = 0;
        bool alt = false;
        // A key of the operator's (not a quit's).
        bool typed = false;
    };

    // Whether an entry's wait takes it; a typed key that none takes goes to
    // the key emitter's buffer.
    bool postWakeUp(const WakeUp &wakeUp);
    // An entry's wait takes the wake-ups posted from here on (the earlier
    // ones are dropped) until stopTaking, which hands the typed keys left
    // over to the key emitter's buffer.
    void startTaking();
    void stopTaking();
    // The worker's wait: takes the next wake-up, sets the quit flag and
    // writes the out-parameters from it.
    WakeUp takeWakeUp();

    // Worker side of an entry.
    // Empties the wake-ups, binds item (when given), takes the out-parameters
    // and the timer and, unless mode keeps them, clears the buffered keys;
    // whether it keeps them. An entry that shows nothing (shows false) holds
    // its field without linking it: nothing goes to the field or comes from
    // it before the next entry binds it again, so no worker waits for the
    // field's thread for it.
    bool beginEntry(QObject *item, Qt::Key *key, bool *altPressed, TimerSoftware *timer, int mode,
                    bool shows = true);
    // A zero time-out with a preset that counts ends the entry before it shows.
    static bool endsUnshown(const boost::optional<quint32> &timeOut, bool presetCounts);
    void setOutParameters(Qt::Key *key, bool *altPressed, TimerSoftware *timer);
    // A zero time-out with a preset that counts ends the entry before it
    // shows (true); any other time-out arms the timer.
    bool endsAtOnce(const boost::optional<quint32> &timeOut, bool presetCounts, Qt::Key timeOutKey,
                    TimerSoftware *timer);
    void armTimer(TimerSoftware *timer, quint32 count);
    // The keys the entry waits for and drops; the field learns the first.
    void activate(const QList<int> &keyFilter, const QList<int> &ignoredKeys);
    // Sets busy and turns the field active.
    void showActive(bool isFocused, const QString &mask, bool hasTimeValidator, bool isCanLostFocus);
    // F16 (handed to the key emitter; ending when bdispEnds) and the keys of
    // the end mask end an entry without reading the field.
    bool endsOnKey(const WakeUp &wakeUp, KeyMask exitMask, bool bdispEnds, KeyMask endMask);
    // While the entry is still busy, runs the worker's pending events: the
    // focus its own field reported when it showed is then the entry's, and
    // never reaches the worker later as a focus of its own.
    void takeEntryFocusEvents();
    // The buffered keys and the timer after the loop (not after a failure),
    // then endEntry.
    void finishEntry(bool failed, bool keepKeys, bool timed, TimerSoftware *timer,
                     const std::function<bool()> &changed);
    void setFilters(const QList<int> &keyFilter, const QList<int> &ignoredKeys);
    // The field's displayText, read on the field's thread; empty without a field.
    QString readDisplayText();
    void clearBufferedKeys();
    void pushBdispKey();
    // A typed key no entry took, into the key emitter's buffer.
    void handOnKey(int key);
    // Restarts the timer when the value changed, else marks it run out.
    static void settleTimer(TimerSoftware *timer, bool changed);
    void endEntry(TimerSoftware *timer);
    // Links the bound item to the control (on the control's thread).
    void linkItem(QObject *item);

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_waitingForKey{false};

    std::mutex m_queueMutex;
    std::condition_variable m_queueCondition;
    QList<WakeUp> m_wakeUps;
    bool m_closed = false;
    bool m_taking = false;

    // Guards what both the worker and the control's thread use: the bound
    // item, the key lists, the timer, the fast-bar flags, the links. Its
    // condition announces the end of an entry.
    mutable std::mutex m_stateMutex;
    std::condition_variable m_idleCondition;
    QPointer<QObject> m_item;
    QList<int> m_keyFilter;
    QList<int> m_ignoredKeys;
    TimerSoftware *m_timer = nullptr;
    bool m_fastBarKnown = false;
    bool m_fastBarShown = false;
    QList<QMetaObject::Connection> m_connections;

    std::atomic<int> m_lastKey{0};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_timedOut{false};

    // The worker's, for the length of an entry.
    Qt::Key *m_key = nullptr;
    bool *m_alt = nullptr;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
