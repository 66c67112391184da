/*
 * Runs a blocking field entry on a worker thread, fed by key events that arrive on the control's
 * own thread. Key presses, time-outs and quits become wake-ups in a queue; the worker takes them
 * one by one, decides whether each ends the entry, and reads the field through a call onto the
 * field's thread. An entry opens the queue, binds the field, arms the timer and shows the field,
 * loops, closes the queue, then cuts the links and clears busy. One mutex guards the queue,
 * another the binding, filters and timer. Signals to the field are queued, so emitting one does
 * not wait for it.
 */
#include "intake/keycontrol.h"

#include "app/application.h"
#include "app/blockingcall.h"
#include "app/timersoftware.h"
#include "entities/vek3enum.h"
#include "entities/wenloexception.h"
#include "intake/keyemitter.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <exception>

namespace Wenlo {
namespace Vek3 {
namespace UI {

namespace {

// Longest sleep of the waiting worker before it runs its own thread's events; a posted wake-up
// ends the sleep sooner.
constexpr std::chrono::milliseconds WAIT_SLICE(50);
// Bounds each sleep in setQuit, so a caller on the field's thread gets back to its events while it
// waits.
constexpr std::chrono::milliseconds QUIT_POLL(10);
const char *const DISPLAY_TEXT = "displayText";
const char *const FAST_BAR_PROPERTY = "isShowFastBarCommand";
// Stands for an unfilled place in the time mask. getTime later looks for the same character to
// turn such places into zeros, so mask and reading must share it.
const QString TIME_MASK_CHARACTER = QStringLiteral("_");

// Ties a bit position (not a mask value) to a Qt key: bit 7 is tested as mask value 128.
struct MaskKey
{
    int bit;
    int key;
};

constexpr KeyMask bitOf(int bit)
{
    // Widened before the shift: positions 32 and 33 are in use, and shifting a plain int that far
    // is undefined. Positions must stay within 0 to 63.
    return KeyMask(1) << bit;
}

constexpr int ESCAPE_BIT = 0;
constexpr int BDISP_BIT = 2;
constexpr int MENU_BIT = 33;

// In the order of the key filter; F1 to F5 count from the exit or the end mask.
constexpr MaskKey EXIT_KEYS_BEFORE_F[] = {{ESCAPE_BIT, Qt::Key_Escape}, {MENU_BIT, Qt::Key_Menu},
                                          {BDISP_BIT, Qt::Key_F16}};
// The positions jump from 9 to 16, so a key cannot be computed from its bit.
constexpr MaskKey FUNCTION_KEYS[] = {
    {7, Qt::Key_F1}, {8, Qt::Key_F2}, {9, Qt::Key_F3}, {16, Qt::Key_F4}, {17, Qt::Key_F5}};
constexpr MaskKey EXIT_KEYS_AFTER_F[] = {{3, Qt::Key_Up}, {4, Qt::Key_Down}};
constexpr MaskKey IGNORED_KEYS[] = {{21, Qt::Key_F10}, {22, Qt::Key_F11}, {23, Qt::Key_F12},
                                    {24, Qt::Key_F13}, {25, Qt::Key_F14}, {32, Qt::Key_F15}};

// Example: an exit mask with bits 0 and 3 and an end mask with bit 7 give Escape, F1, Up. Return
// and Enter are not listed, since onKeyPressed lets them through by itself.
QList<int> buildKeyFilter(KeyMask exitMask, KeyMask endMask)
{
    QList<int> filter;
    for (const MaskKey &entry : EXIT_KEYS_BEFORE_F) {
        if (exitMask & bitOf(entry.bit))
            filter.append(entry.key);
    }
    // Either mask is enough here: a key missing from the filter is dropped in onKeyPressed, so
    // endsWithoutReading would never see an F key that only the end mask names.
    for (const MaskKey &entry : FUNCTION_KEYS) {
        if ((exitMask | endMask) & bitOf(entry.bit))
            filter.append(entry.key);
    }
    for (const MaskKey &entry : EXIT_KEYS_AFTER_F) {
        if (exitMask & bitOf(entry.bit))
            filter.append(entry.key);
    }
    return filter;
}

QList<int> buildIgnoredKeys(KeyMask ignoreMask)
{
    QList<int> keys;
    for (const MaskKey &entry : IGNORED_KEYS) {
        if (ignoreMask & bitOf(entry.bit))
            keys.append(entry.key);
    }
    return keys;
}

// One bit of the two is enough because onKeyPressed stores Menu as Escape, so the loops cannot
// tell them apart by lastKey. The key filter still holds only the keys whose own bits are set.
bool allowsEscape(KeyMask exitMask)
{
    return exitMask & (bitOf(ESCAPE_BIT) | bitOf(MENU_BIT));
}

bool watchesBdisp(KeyMask exitMask)
{
    return exitMask & bitOf(BDISP_BIT);
}

// F1 to F5 with their bit in the end mask end an entry without reading the field.
bool endsWithoutReading(int lastKey, KeyMask endMask)
{
    // An F key that only the exit mask names passes the filter but gives false here, so the entry
    // goes on to read the field. Keys outside the table give false whatever the mask holds.
    for (const MaskKey &entry : FUNCTION_KEYS) {
        if (entry.key == lastKey)
            return endMask & bitOf(entry.bit);
    }
    return false;
}

bool isConfirmKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// No preset gives an empty text, a preset of 0 gives "0"; getInt relies on the difference when it
// restores the field.
QString presetText(const boost::optional<quint32> &preset)
{
    return preset ? QString::number(*preset) : QString();
}

// Keeps separators and length, so the layout survives: "12:34.5" becomes "00:00.0".
QString zeroedDigits(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            c = QLatin1Char('0');
    }
    return text;
}

uint raceTimeFormat()
{
    // Held in a local so the race stays alive while its precision is read. Without a race only the
    // QFMT_CRONO part remains.
    const QSharedPointer<RunningRace> race = currentRunningRace();
    return (race ? race->timePrecision() : 0u) | uint(Vek3Enum::QFMT_CRONO);
}

} // namespace

KeyControl::KeyControl(QObject *item, QObject *parent)
    : QObject(parent)
{
    // The key filter reaches QML as an array.
    qRegisterMetaType<QList<int>>("QList<int>");
    if (item)
        bindItem(item);
}

KeyControl::~KeyControl() = default;

// --- binding

void KeyControl::bindItem(QObject *item)
{
    // Links of an earlier binding that did not end (a zero time-out keeps
    // its binding) go, so no key is reported twice.
    QList<QMetaObject::Connection> earlier;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        earlier.swap(m_connections);
        // The flag was learned from the earlier field's ancestors and says nothing about the new
        // one's.
        m_fastBarKnown = false;
        m_item = item;
    }
    // Cut outside the lock. The list was taken whole, so no other caller finds the same links
    // again.
    for (const QMetaObject::Connection &link : qAsConst(earlier))
        disconnect(link);
    if (!item)
        return;
    // Zero means that no key has come yet, which timeOutTimer and the loops depend on. It is reset
    // before linking, or a first key from the new field could be wiped out.
    m_lastKey = 0;
    // The field is read and linked on its own thread.
    runOnThreadOf(this, [this, guarded = QPointer<QObject>(item)] {
        // The guard turns null if the field is destroyed before this runs. A field without a
        // parent stays bound but gets no links.
        if (guarded && guarded->parent())
            linkItem(guarded.data());
    });
}

void KeyControl::linkItem(QObject *item)
{
    // Looked up before the key signal is connected, so the first key already meets the right F3
    // rule.
    setIsShowFastBarCommand();
    QList<QMetaObject::Connection> links;
    links << connect(item, SIGNAL(keyPressed(int, int)), this, SLOT(onKeyPressed(int, int)), Qt::QueuedConnection)
          << connect(this, SIGNAL(selectAll()), item, SLOT(selectAll()), Qt::QueuedConnection)
          << connect(this, SIGNAL(setText(QVariant)), item, SLOT(setText(QVariant)), Qt::QueuedConnection)
          << connect(this, SIGNAL(setFocus(QVariant)), item, SLOT(setFocus(QVariant)), Qt::QueuedConnection)
          << connect(this, SIGNAL(setError()), item, SLOT(setError()), Qt::QueuedConnection)
          << connect(this, SIGNAL(setActiveFocus()), item, SLOT(setActiveFocus()), Qt::QueuedConnection)
          << connect(this, SIGNAL(setEditActive(QVariant, QVariant, QVariant, QVariant, QVariant)), item,
                     SLOT(setEditActive(QVariant, QVariant, QVariant, QVariant, QVariant)), Qt::QueuedConnection)
          << connect(this, SIGNAL(setKeyFilter(QVariant)), item, SLOT(setKeyFilter(QVariant)),
                     Qt::QueuedConnection);
    // This slot is optional; a connect by name to a slot the field lacks would fail with a
    // run-time warning.
    if (item->metaObject()->indexOfMethod("entryWaitsAgain()") >= 0)
        links << connect(this, SIGNAL(entryWaitsAgain()), item, SLOT(entryWaitsAgain()), Qt::QueuedConnection);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // Replaces the list, whereas armTimer appends to it: the binding must come before the timer is
    // armed, or the timer's link would be lost from the list.
    m_connections = links;
}

QObject *KeyControl::getItem() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_item.data();
}

void KeyControl::setIsShowFastBarCommand()
{
    // Copied under the lock and used without it, since reading a property can run the object's own
    // code.
    QPointer<QObject> item;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_fastBarKnown = false;
        item = m_item;
    }
    if (!item)
        return;
    // The topmost object is never asked.
    for (QObject *current = item->parent(); current && current->parent(); current = current->parent()) {
        const QVariant shown = current->property(FAST_BAR_PROPERTY);
        // An invalid value means the object has no such property. The nearest ancestor that has it
        // decides, even when it says false; if none has it, F3 is treated like other keys.
        if (shown.isValid()) {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_fastBarShown = shown.toBool();
            m_fastBarKnown = true;
            return;
        }
    }
}

// --- the control's thread

void KeyControl::onKeyPressed(int key, int modifiers)
{
    // Copied out under the lock so that the signal, the timer call and the posting below run
    // without it.
    TimerSoftware *timer = nullptr;
    bool inFilter = false;
    bool escapeInFilter = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_fastBarKnown && m_fastBarShown && key == Qt::Key_F3) {
            if (modifiers == 0)
                return;
        } else if (key == 0) {
            // Zero is the mark for "no key yet" in m_lastKey and must not get in as a key.
            return;
        }
        // Returns before m_lastKey and the timer are touched, so an ignored key or a lone Alt or
        // Shift does not cancel a time-out.
        if (m_ignoredKeys.contains(key) || key == Qt::Key_Alt || key == Qt::Key_Shift)
            return;
        timer = m_timer;
        inFilter = m_keyFilter.contains(key);
        escapeInFilter = m_keyFilter.contains(Qt::Key_Escape);
    }
    const int lastKey = key == Qt::Key_Menu ? int(Qt::Key_Escape) : key;
    // Set even for keys that do not wake the worker: the first digit typed is enough to make
    // timeOutTimer ignore a time-out that arrives later.
    m_lastKey = lastKey;
    // Where the entry does not accept Escape, the key selects the field's text instead of
    // cancelling.
    if ((key == Qt::Key_Menu || key == Qt::Key_Escape) && !escapeInFilter)
        emit selectAll();
    if (timer)
        timer->stop();
    // Digits and other editing keys stop here; they matter to the field, not to the waiting
    // worker.
    if (!isConfirmKey(lastKey) && !inFilter)
        return;
    WakeUp wakeUp;
    wakeUp.lastKey = lastKey;
    wakeUp.hasKey = true;
    // The key as pressed: the caller is told Menu, while lastKey makes the loops treat it as
    // Escape.
    wakeUp.key = key;
    wakeUp.alt = (modifiers & Qt::AltModifier) != 0;
    wakeUp.typed = true;
    postWakeUp(wakeUp);
}

void KeyControl::timeOutTimer()
{
    // The timer's signal is queued and can arrive after a key or a quit; those win.
    if (m_lastKey != 0 || m_quit)
        return;
    // Set before posting, so the worker that takes this wake-up already sees it. The wake-up
    // carries no key, which leaves the out-parameters untouched.
    m_timedOut = true;
    postWakeUp(WakeUp());
}

void KeyControl::resetTimeout()
{
    // Posts no wake-up itself, so the entry goes on waiting. m_timer is null between entries, and
    // the call then does nothing.
    TimerSoftware *timer = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        timer = m_timer;
    }
    if (timer)
        timer->stop();
}

bool KeyControl::setQuit(boost::optional<Qt::Key> keyToSet, bool waitUntilSet, bool mantainValue)
{
    if (!getItem())
        return false;
    WakeUp wakeUp;
    // With mantainValue the wake-up is no quit: the loop handles it like a confirm, reading and
    // checking the field.
    wakeUp.quit = !mantainValue;
    wakeUp.lastKey = m_lastKey;
    wakeUp.hasKey = bool(keyToSet);
    wakeUp.key = keyToSet ? int(*keyToSet) : 0;
    const bool taken = postWakeUp(wakeUp);
    if (!waitUntilSet)
        return taken;
    // On the field's thread the worker may be waiting for a read of the
    // field: keep serving it.
    const bool serveEvents = QThread::currentThread() == thread();
    std::unique_lock<std::mutex> lock(m_stateMutex);
    while (m_busy) {
        m_idleCondition.wait_for(lock, QUIT_POLL);
        if (serveEvents && m_busy) {
            // The slots that run here, such as onKeyPressed, take the same mutex, and it is not
            // recursive.
            lock.unlock();
            QCoreApplication::processEvents();
            lock.lock();
        }
    }
    return taken;
}

// --- the wake-up queue

bool KeyControl::postWakeUp(const WakeUp &wakeUp)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (!m_taking) {
        // Under the lock: after the keys that stopTaking handed on.
        if (wakeUp.typed)
            handOnKey(wakeUp.key);
        return false;
    }
    // True tells the caller only that the wake-up is queued; the entry's loop decides whether it
    // ends the entry.
    m_wakeUps.append(wakeUp);
    m_queueCondition.notify_all();
    return true;
}

void KeyControl::startTaking()
{
    // m_closed is left alone, so on a closed control a take that finds no wake-up still yields a
    // quit.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_wakeUps.clear();
    m_taking = true;
}

void KeyControl::stopTaking()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_taking = false;
    // Typed after the wait's last take: they are the next entry's. A quit or
    // a time-out belonged to this one.
    for (const WakeUp &wakeUp : qAsConst(m_wakeUps)) {
        // Example: Return pressed twice in quick succession. The first ends the entry, the second
        // is still queued here and goes to the emitter's buffer.
        if (wakeUp.typed)
            handOnKey(wakeUp.key);
    }
    m_wakeUps.clear();
}

void KeyControl::handOnKey(int key)
{
    // Both callers hold the queue mutex, so nothing reached from here may post a wake-up on the
    // same thread. Without an application the key is dropped.
    if (const QSharedPointer<Application> application = applicationPointer)
        application->keyEmitter().pushTimedFromControl(key);
}

void KeyControl::close()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // A flag and not a queued wake-up, since startTaking empties the queue: this way it also holds
    // for entries begun later.
    m_closed = true;
    m_queueCondition.notify_all();
}

KeyControl::WakeUp KeyControl::takeWakeUp()
{
    std::unique_lock<std::mutex> lock(m_queueMutex);
    // Queued wake-ups are served before the closed flag counts.
    while (m_wakeUps.isEmpty() && !m_closed) {
        m_waitingForKey = m_taking;
        if (m_queueCondition.wait_for(lock, WAIT_SLICE) == std::cv_status::timeout) {
            // Released while events run: a key press must be able to post meanwhile, and a slot
            // run here that posts would otherwise deadlock.
            lock.unlock();
            QCoreApplication::processEvents();
            lock.lock();
        }
    }
    m_waitingForKey = false;
    WakeUp wakeUp;
    if (!m_wakeUps.isEmpty()) {
        wakeUp = m_wakeUps.takeFirst();
    } else {
        // Closed with nothing queued: acts as a quit without a key.
        wakeUp.quit = true;
        wakeUp.lastKey = m_lastKey;
    }
    lock.unlock();
    // Renewed by each wake-up, so the loops test the one just taken.
    m_quit = wakeUp.quit;
    // A time-out or a quit without a key leaves the caller's variables as they were. Either
    // pointer may be null.
    if (wakeUp.hasKey) {
        if (m_key)
            *m_key = Qt::Key(wakeUp.key);
        if (m_alt)
            *m_alt = wakeUp.alt;
    }
    return wakeUp;
}

// --- the worker's side of an entry

bool KeyControl::beginEntry(QObject *item, Qt::Key *key, bool *altPressed, TimerSoftware *timer, int mode,
                            bool shows)
{
    // Before the timer is armed and the field bound: a time-out or a quit
    // that comes before the field shows belongs to this entry.
    startTaking();
    if (item && shows) {
        bindItem(item);
    } else if (item) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_item = item;
    }
    setOutParameters(key, altPressed, timer);
    // Tested as a bit, while MODE_SHOW_PRESET is compared exactly: mode 6 keeps the keys but does
    // not count as showing the preset.
    const bool keepKeys = mode & MODE_KEEP_KEYS;
    if (!keepKeys)
        clearBufferedKeys();
    return keepKeys;
}

void KeyControl::setOutParameters(Qt::Key *key, bool *altPressed, TimerSoftware *timer)
{
    m_key = key;
    m_alt = altPressed;
    // A quit left from the entry before would make timeOutTimer ignore this entry's time-out.
    m_quit = false;
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // From here until the new filters are set, Return and Enter are the only typed keys that can
    // wake the entry.
    m_ignoredKeys.clear();
    m_keyFilter.clear();
    m_timer = timer;
}

bool KeyControl::endsUnshown(const boost::optional<quint32> &timeOut, bool presetCounts)
{
    // An unset time-out is not a zero one: the entry then shows and waits without a limit.
    return timeOut && *timeOut == 0 && presetCounts;
}

bool KeyControl::endsAtOnce(const boost::optional<quint32> &timeOut, bool presetCounts, Qt::Key timeOutKey,
                            TimerSoftware *timer)
{
    if (!timeOut)
        return false;
    // Example: getInt with preset 7 and time-out 0 returns 7 and reports timeOutKey.
    if (endsUnshown(timeOut, presetCounts)) {
        if (m_key)
            *m_key = timeOutKey;
        // Nothing was shown: the binding stays, the timer stays the caller's.
        stopTaking();
        setOutParameters(nullptr, nullptr, nullptr);
        return true;
    }
    armTimer(timer, *timeOut);
    return false;
}

void KeyControl::activate(const QList<int> &keyFilter, const QList<int> &ignoredKeys)
{
    // The control's own copy takes effect at once for onKeyPressed; the field's copy travels
    // queued and arrives later.
    setFilters(keyFilter, ignoredKeys);
    emit setKeyFilter(QVariant::fromValue(keyFilter));
}

void KeyControl::showActive(bool isFocused, const QString &mask, bool hasTimeValidator, bool isCanLostFocus)
{
    // Set before the field is told to go active, so a setQuit that follows the showing has an
    // entry to wait for.
    m_busy = true;
    emit setEditActive(true, isFocused, mask, hasTimeValidator, isCanLostFocus);
}

bool KeyControl::endsOnKey(const WakeUp &wakeUp, KeyMask exitMask, bool bdispEnds, KeyMask endMask)
{
    if (watchesBdisp(exitMask) && m_key && *m_key == Qt::Key_F16) {
        // F16 reaches the emitter whether or not it ends the entry.
        pushBdispKey();
        if (bdispEnds)
            return true;
    }
    return endsWithoutReading(wakeUp.lastKey, endMask);
}

void KeyControl::takeEntryFocusEvents()
{
    if (QThread::currentThread() != thread())
        QCoreApplication::processEvents();
}

void KeyControl::finishEntry(bool failed, bool keepKeys, bool timed, TimerSoftware *timer,
                             const std::function<bool()> &changed)
{
    takeEntryFocusEvents();
    // Must come before stopTaking; the other way round would wipe the typed keys that stopTaking
    // hands on.
    if (!failed && !keepKeys)
        clearBufferedKeys();
    // Keys typed from here on are the next entry's.
    stopTaking();
    // changed() reads the field and so has to run before endEntry drops the binding, after which
    // the text would read as empty.
    if (!failed && timed)
        settleTimer(timer, changed());
    endEntry(timer);
}

void KeyControl::armTimer(TimerSoftware *timer, quint32 count)
{
    m_timedOut = false;
    if (!timer)
        return;
    const QMetaObject::Connection link =
        connect(timer, &TimerSoftware::timerEnd, this, &KeyControl::timeOutTimer, Qt::QueuedConnection);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Kept with the field's links, so endEntry cuts the timer's link along with them.
        m_connections.append(link);
    }
    // The end signal is asked for before the count runs, so it cannot be missed.
    timer->signalOnEnd = true;
    timer->counter() = count;
}

void KeyControl::setFilters(const QList<int> &keyFilter, const QList<int> &ignoredKeys)
{
    // Both lists change under one lock, so onKeyPressed never sees a new filter beside old ignored
    // keys.
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_keyFilter = keyFilter;
    m_ignoredKeys = ignoredKeys;
}

QString KeyControl::readDisplayText()
{
    const QPointer<QObject> item(getItem());
    if (!item)
        return QString();
    QString text;
    // The lambda writes to locals by reference, which works only because the call blocks until it
    // has run.
    runOnThreadOf(this, [&] {
        // The field may have been destroyed while the call waited; the text then stays empty.
        if (item && item->thread() == QThread::currentThread())
            text = item->property(DISPLAY_TEXT).toString();
    });
    return text;
}

void KeyControl::clearBufferedKeys()
{
    if (const QSharedPointer<Application> application = applicationPointer)
        application->keyEmitter().clearKeys();
}

void KeyControl::pushBdispKey()
{
    if (const QSharedPointer<Application> application = applicationPointer)
        application->keyEmitter().pushTimedFromControl(Qt::Key_F16);
}

void KeyControl::settleTimer(TimerSoftware *timer, bool changed)
{
    if (!timer)
        return;
    // Example: a timed getInt with preset 7 whose field still shows 7 ends with the counter at 0;
    // with 8 in the field the stop branch runs.
    if (changed)
        timer->stop();
    else
        timer->counter() = 0;
}

void KeyControl::endEntry(TimerSoftware *timer)
{
    // Emitted while the links still stand: a queued call already posted is delivered despite the
    // disconnect below, whereas a later one would reach nobody.
    emit setEditActive(false, false, QString(), false, true);
    QList<QMetaObject::Connection> links;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        links.swap(m_connections);
        m_item.clear();
        m_timer = nullptr;
    }
    for (const QMetaObject::Connection &link : qAsConst(links))
        disconnect(link);
    if (timer)
        timer->signalOnEnd = false;
    // These point at the caller's variables, which may be gone once the entry has returned.
    m_key = nullptr;
    m_alt = nullptr;
    // Busy goes last, under the mutex setQuit waits with: a caller that waited finds the links cut
    // and the out-parameters released, and cannot miss the notification.
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_busy = false;
    m_idleCondition.notify_all();
}

// --- the three entries

boost::optional<quint32> KeyControl::getInt(QObject *item, bool isFocused, bool isCanLostFocus,
                                            const boost::optional<quint32> &preset,
                                            const boost::optional<quint32> &minimum,
                                            const boost::optional<quint32> &maximum, KeyMask exitMask, Qt::Key *key,
                                            bool *altPressed, int mode, const boost::optional<quint32> &timeOut,
                                            Qt::Key timeOutKey, TimerSoftware *timer, bool bdispEnds,
                                            KeyMask endMask, bool zeroPresetCounts, KeyMask ignoreMask)
{
    // A preset of 5 counts in any case, a preset of 0 only with zeroPresetCounts. One that does
    // not count cannot be returned by a time-out.
    const bool presetCounts = preset && (zeroPresetCounts || *preset != 0);
    const bool keepKeys = beginEntry(item, key, altPressed, timer, mode, !endsUnshown(timeOut, presetCounts));
    // The answer if the entry ends before a read: the preset, else 0 when there is a minimum, else
    // no value.
    boost::optional<quint32> result = preset;
    if (!result && minimum)
        result = 0u;
    if (endsAtOnce(timeOut, presetCounts, timeOutKey, timer))
        return result;

    const bool escapeAllowed = allowsEscape(exitMask);
    activate(buildKeyFilter(exitMask, endMask), buildIgnoredKeys(ignoreMask));
    if (mode == MODE_SHOW_PRESET)
        emit setText(presetText(preset));
    showActive(isFocused, QString(), false, isCanLostFocus);

    bool failed = false;
    try {
        for (;;) {
            const WakeUp wakeUp = takeWakeUp();
            if (m_quit || (wakeUp.lastKey == Qt::Key_Escape && escapeAllowed)) {
                // Overwrites what a refused read may have left in result. Without a preset a
                // cancel gives 0, not "no value".
                result = preset ? *preset : 0u;
                emit setText(presetText(preset));
                break;
            }
            if (endsOnKey(wakeUp, exitMask, bdispEnds, endMask))
                break;
            // A key that came between the time-out and this take wins over it. Without a preset
            // that counts, the time-out goes on to the read below, like a confirm.
            if (m_timedOut && m_lastKey == 0 && presetCounts) {
                result = preset;
                emit setText(presetText(preset));
                if (key)
                    *key = timeOutKey;
                break;
            }
            const QString text = readDisplayText();
            bool accepted = true;
            if (text.isEmpty()) {
                // With a minimum an empty field is refused; without one it is a valid answer, "no
                // value".
                if (minimum)
                    accepted = false;
                else
                    result = boost::none;
            } else {
                bool ok = false;
                // Fails for a sign of minus, for other characters and above 4294967295; the entry
                // then waits again.
                const quint32 value = text.toUInt(&ok, 10);
                if (ok)
                    result = value;
                else
                    accepted = false;
            }
            // Both bounds are inclusive: with 1 and 20, 20 is taken and 21 refused. A result
            // without a value skips them.
            if (accepted && result && ((minimum && *result < *minimum) || (maximum && *result > *maximum)))
                accepted = false;
            if (accepted)
                break;
            emit entryWaitsAgain();
        }
    } catch (const std::exception &e) {
        // Makes finishEntry leave the buffered keys and the timer's count alone; the result so far
        // is still returned.
        failed = true;
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::KeyControl::getInt", __FILE__, __LINE__);
    }

    // Run by finishEntry while the field is still bound. Without a preset the value counts as
    // changed.
    finishEntry(failed, keepKeys, bool(timeOut), timer,
                [&] { return !preset || readDisplayText() != presetText(preset); });
    return result;
}

QString KeyControl::getText(QObject *item, bool isFocused, bool isCanLostFocus, Qt::Key *key,
                            const QString &defaultText)
{
    // A text entry leaves the key emitter's buffer alone.
    beginEntry(item, key, nullptr, nullptr, MODE_KEEP_KEYS);
    // Sets only the control's own filter; unlike activate, it sends the field no setKeyFilter.
    setFilters({Qt::Key_Escape, Qt::Key_Menu}, {});
    emit setText(defaultText);
    showActive(isFocused, QString(), false, isCanLostFocus);

    QString answer = defaultText;
    try {
        // One take and no loop: there is no check that could refuse a text, so the first wake-up
        // ends the entry.
        const WakeUp wakeUp = takeWakeUp();
        if (m_quit || wakeUp.lastKey == Qt::Key_Escape) {
            answer = defaultText;
            emit setText(defaultText);
        } else {
            answer = readDisplayText();
        }
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::KeyControl::getText", __FILE__, __LINE__);
    }
    // Same order as finishEntry, without the buffer and timer steps.
    takeEntryFocusEvents();
    stopTaking();
    endEntry(nullptr);
    return answer;
}

qint64 KeyControl::getTime(QObject *item, bool isFocused, bool isCanLostFocus, const boost::optional<qint64> &preset,
                           KeyMask exitMask, const boost::optional<quint32> &timeFormat, Qt::Key *key,
                           bool *altPressed, int mode, const boost::optional<quint32> &timeOut, Qt::Key timeOutKey,
                           TimerSoftware *timer, bool bdispEnds, KeyMask endMask)
{
    const bool keepKeys = beginEntry(item, key, altPressed, timer, mode);
    // Needs the binding just made, and must be read before a setText below changes the field:
    // cancels restore this text and the final comparison uses it.
    const QString initialText = readDisplayText();
    qint64 result = preset ? *preset : 0;
    // Zero does not count here, so a zero time-out with a preset of 0 still shows the field.
    const bool presetCounts = preset && *preset != 0;
    if (endsAtOnce(timeOut, presetCounts, timeOutKey, timer))
        return result;

    const bool escapeAllowed = allowsEscape(exitMask);
    activate(buildKeyFilter(exitMask, endMask), {});
    if (mode == MODE_SHOW_PRESET)
        emit setText(zeroedDigits(initialText));
    else if (preset && timeFormat)
        // The preset in the entry's own format, each digit where the mask
        // has it (the field may show it in the race's format).
        emit setText(DateTime::displayTime(*preset, *timeFormat).trimmed());
    // Without a format from the caller, the mask follows the running race.
    const QString mask = DateTime::getTimeMask(timeFormat ? *timeFormat : raceTimeFormat(), TIME_MASK_CHARACTER, false);
    showActive(isFocused, mask, true, isCanLostFocus);

    bool failed = false;
    try {
        for (;;) {
            const WakeUp wakeUp = takeWakeUp();
            if (endsOnKey(wakeUp, exitMask, bdispEnds, endMask))
                break;
            // A quit ends the entry with or without a preset.
            if (m_quit) {
                if (preset) {
                    result = *preset;
                    emit setText(initialText);
                }
                break;
            }
            if (wakeUp.lastKey == Qt::Key_Escape && escapeAllowed && preset) {
                result = *preset;
                emit setText(initialText);
                break;
            }
            if (m_timedOut && m_lastKey == 0 && presetCounts) {
                result = *preset;
                emit setText(initialText);
                if (key)
                    *key = timeOutKey;
                break;
            }
            // A place of the mask left blank is a zero once a digit is typed:
            // the digits keep the places the mask shows them in. A field
            // with no digit is no time.
            QString shown = readDisplayText();
            // Example: "1_:_5" becomes "10:05", while "__:__" keeps its blanks.
            if (std::any_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.isDigit(); }))
                shown.replace(TIME_MASK_CHARACTER, QStringLiteral("0"));
            // Parsed into a variable of its own, so a refused text leaves result as it was.
            qint64 typed = 0;
            if (DateTime::stringToTimeWithPoint(shown, &typed, false, ':', '.')) {
                result = typed;
                break;
            }
            emit entryWaitsAgain();
        }
    } catch (const std::exception &e) {
        failed = true;
        Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::KeyControl::getTime", __FILE__, __LINE__);
    }

    // Compared with the text the field had at the start, not with the preset, since the two may be
    // formatted differently.
    finishEntry(failed, keepKeys, bool(timeOut), timer, [&] { return !preset || readDisplayText() != initialText; });
    return result;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
