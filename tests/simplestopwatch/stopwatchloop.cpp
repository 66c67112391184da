#include "stopwatchloop.h"

#include "windowreads.h"

#include "waitfor.h"

#include "app/application.h"
#include "app/messagequeue.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTime>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace StopwatchTest {

namespace {

constexpr int PROGRAM_QUEUE = 3;
// A code the loop does nothing with: once it is taken, every message
// before it was handled.
constexpr int MARKER = 99;
constexpr int LAST_INPUT = 560;

} // namespace

QString describeEvent(const EventPtr &event)
{
    const qint64 flag = event->getFlag();
    QString roles;
    if (flag & 1)
        roles += QLatin1Char('S');
    if (flag & 2)
        roles += QLatin1Char('L');
    if (flag & 4)
        roles += QLatin1Char('P');
    if (flag & 0x20000000)
        roles += QLatin1Char('X');
    if (flag & 32768)
        roles += QLatin1Char('K');
    QString text = QStringLiteral("%1/%2:%3:%4")
                       .arg(event->getBibNumber())
                       .arg(event->getRun())
                       .arg(event->getLogicalChannel())
                       .arg(roles);
    if (event->getAux() && (flag & 4))
        text += QStringLiteral("#%1").arg(*event->getAux());
    if (flag & 32)
        text += QStringLiteral(":a");
    return text;
}

StopwatchLoop::StopwatchLoop(const QString &code,
                             const std::function<void(PrgSimpleStopwatch &, RunningRace &)> &prepare, Page page)
    : m_clock(std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0))))
    , m_race(std::make_unique<StopwatchRace>(code))
{
    RunningRace &open = race();
    mapLines();
    open.setIsNewRace(Vek3Enum::NEW_RACE);
    while (Utils::takeMessage(PROGRAM_QUEUE, 0)) {
    }
    if (prepare)
        prepare(program(), open);
    m_recorder = std::make_unique<EventRecorder>(m_race->app(), open.displayboard.load());
    if (page == Page::Timing) {
        m_running = openTimingPage() && settleOrEnter();
        return;
    }
    QQuickItem *plain = m_race->loadPage();
    if (!plain || !QMetaObject::invokeMethod(&program(), "init", Q_ARG(QObject *, plain))) {
        qWarning("the page did not load");
        return;
    }
    m_running = program().worker != nullptr && settle();
}

void StopwatchLoop::mapLines()
{
    RunningRace &open = race();
    open.physic2logic.insert(START_LINE, Vek3Enum::QSTART);
    open.physic2logic.insert(STOP_LINE, Vek3Enum::QSTOP);
    open.physic2logic.insert(SPLIT_LINE, 2);
    open.physic2logic.insert(LAP_LINE, 1);
    // The loop, not the hold-off, decides here.
    for (int physical = 0; physical <= LAST_INPUT; ++physical)
        open.holdoffTimes.insert(physical, 0);
    program().holdoffTime = 0;
    program().isStartLikeStop = false;
}

using DravoTest::currentPageOf;

namespace {

bool isInEntryOf(PrgSimpleStopwatch &program, QQuickWindow *window, const char *fieldName)
{
    if (!window || !program.worker || !program.worker->getKeyControl().isWaitingForKey())
        return false;
    for (QQuickItem *at = window->activeFocusItem(); at; at = at->parentItem()) {
        if (at->objectName() == QLatin1String(fieldName))
            return at->property("isEditActive").toBool();
    }
    return false;
}

// The key the field's focus sends for its entry.
int focusKeyOf(const PrgSimpleStopwatch &program, const char *fieldName)
{
    const QLatin1String field(fieldName);
    if (field == QLatin1String("txtRun"))
        return Qt::Key_F4;
    if (field == QLatin1String("txtMaxLapNumber"))
        return Qt::Key_F3;
    if (field == QLatin1String("txtTime"))
        return program.configuration == SSEnum::COUNTDOWN ? Qt::Key_F1 : Qt::Key_F2;
    return Qt::Key_Return;
}

} // namespace

bool entryOpens(PrgSimpleStopwatch &program, QQuickWindow *window, const char *fieldName)
{
    // What the worker was given (a field's focus, a key typed) is queued to
    // its thread already, and the key that a field's focus sends for its
    // entry goes round the page first. A call queued behind them runs once
    // the worker handled them, inside the entry one of them opened (an entry
    // lets its thread's events run while it waits), where the key control
    // holds the entry's field: decided once such a call finds no key of the
    // field's focus on its way. The marker wakes the worker's wait for a
    // message.
    SimpleStopwatchThread *worker = program.worker;
    if (!worker)
        return false;
    const int focusKey = focusKeyOf(program, fieldName);
    enum Look { Asked, KeysOnTheirWay, Decided };
    const auto look = std::make_shared<std::atomic<int>>(KeysOnTheirWay);
    // The field of the entry under way, when one is.
    const auto item = std::make_shared<QPointer<QObject>>();
    const bool decided = DravoTest::waitFor([&] {
        if (*look == KeysOnTheirWay) {
            *look = Asked;
            QMetaObject::invokeMethod(
                worker,
                [worker, look, item, focusKey] {
                    if (worker->focusKeysOnTheirWay(focusKey) > 0) {
                        *look = KeysOnTheirWay;
                        return;
                    }
                    *item = worker->getKeyControl().getItem();
                    *look = Decided;
                },
                Qt::QueuedConnection);
            Utils::postMessage(PROGRAM_QUEUE, MARKER);
        }
        return *look == Decided;
    });
    return decided && *item && (*item)->objectName() == QLatin1String(fieldName)
        && DravoTest::waitFor([&] { return isInEntryOf(program, window, fieldName); });
}

bool StopwatchLoop::isInEntry(const char *fieldName)
{
    return isInEntryOf(program(), m_race->app().getMainWindow(), fieldName);
}

bool StopwatchLoop::waitForEntry(const char *fieldName, int timeoutMs)
{
    return DravoTest::waitFor([&] { return isInEntry(fieldName); }, timeoutMs);
}

bool StopwatchLoop::entryOpens(const char *fieldName)
{
    return StopwatchTest::entryOpens(program(), m_race->app().getMainWindow(), fieldName);
}

bool StopwatchLoop::settleOrEnter()
{
    // The page's focus may open the bib entry before the worker takes the
    // marker, which then waits for the entry to end.
    return settleOr([this] { return program().worker && program().worker->getKeyControl().isWaitingForKey(); });
}

bool StopwatchLoop::openTimingPage()
{
    QQuickWindow *window = m_race->app().getMainWindow();
    auto *menu = window ? window->findChild<QQuickItem *>(QStringLiteral("menuList")) : nullptr;
    if (!menu)
        return false;
    window->requestActivate();
    menu->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_F7);
    const bool shown = DravoTest::waitFor([&] {
        QQuickItem *current = currentPageOf(*window);
        return current
            && (current->objectName() == QLatin1String("prgSimpleStopwatch")
                || current->objectName() == QLatin1String("prgCountdown"))
            && program().worker
            && !program().worker->isWaiting();
    });
    m_timingPage = shown ? currentPageOf(*window) : nullptr;
    return shown;
}

StopwatchLoop::~StopwatchLoop()
{
    m_recorder.reset();
    leaveTimingPage();
    if (program().worker)
        program().closeThreads();
    m_race.reset();
}

void StopwatchLoop::leaveTimingPage()
{
    if (!m_timingPage)
        return;
    // Back to the main menu, as the page's Escape leaves it (an entry that
    // is open would take the key itself).
    QQuickWindow *window = m_race->app().getMainWindow();
    const auto atMenu = [&] {
        QQuickItem *current = currentPageOf(*window);
        return current && current->objectName() == QLatin1String("mainMenu");
    };
    // The field of an open entry has the focus and shows its edit.
    const auto entryShown = [&] {
        for (QQuickItem *at = window->activeFocusItem(); at; at = at->parentItem()) {
            if (at->property("isEditActive").toBool())
                return true;
        }
        return false;
    };
    for (int attempt = 0; attempt < 3 && !atMenu(); ++attempt) {
        // An entry with a text not confirmed keeps the page: Escape ends it,
        // once its field shows it (the page takes a key before that).
        if (program().worker && program().worker->getKeyControl().isWaitingForKey()) {
            DravoTest::waitFor(entryShown);
            QTest::keyClick(window, Qt::Key_Escape);
        }
        DravoTest::waitFor([&] { return !program().worker || !program().worker->getKeyControl().isBusy(); });
        if (currentPageOf(*window) == m_timingPage)
            QMetaObject::invokeMethod(m_timingPage, "leave");
        DravoTest::waitFor(atMenu, 1500);
    }
    if (!atMenu())
        qWarning("the timing page was not left");
    m_timingPage = nullptr;
}

bool StopwatchLoop::reopen()
{
    if (!m_timingPage)
        return false;
    m_recorder.reset();
    leaveTimingPage();
    if (program().worker)
        program().closeThreads();
    m_race->reopen();
    mapLines();
    m_recorder = std::make_unique<EventRecorder>(m_race->app(), race().displayboard.load());
    m_running = openTimingPage() && settleOrEnter();
    return m_running;
}

bool StopwatchLoop::endBibEntries()
{
    QQuickWindow *window = m_race->app().getMainWindow();
    // The page's focus comes back to the field after each: a few at most.
    constexpr int ENTRIES = 3;
    for (int entry = 0; entry < ENTRIES; ++entry) {
        if (!entryOpens("txtBibNumber"))
            return true;
        QTest::keyClick(window, Qt::Key_Escape);
        if (!DravoTest::waitFor([&] { return !worker().getKeyControl().isWaitingForKey(); }))
            return false;
    }
    return !entryOpens("txtBibNumber");
}

bool StopwatchLoop::waitForEventsPastEntries(int count)
{
    return DravoTest::waitFor([&] {
        if (isInEntry("txtBibNumber"))
            endBibEntries();
        return events().size() >= count;
    });
}

SimpleStopwatchThread &StopwatchLoop::worker()
{
    return *program().worker;
}

void StopwatchLoop::press(int physical, qint64 after)
{
    m_clock->advance(after);
    EventGenerator *generator = m_race->app().eventGenerator();
    generator->generateEvent(physical, true);
    generator->generateEvent(physical, false);
}

QVector<EventPtr> StopwatchLoop::events()
{
    QVector<EventPtr> all;
    EventsListModelEx &model = *race().eventsModel;
    EventPtr event;
    for (int row = 0; model.getEventAtIndex(row, event); ++row)
        all << event;
    return all;
}

bool StopwatchLoop::waitForEvents(int count)
{
    return DravoTest::waitFor([&] { return events().size() >= count; });
}

bool StopwatchLoop::settle()
{
    return settleOr([] { return false; });
}

bool StopwatchLoop::settleOr(const std::function<bool()> &instead)
{
    Utils::postMessage(PROGRAM_QUEUE, MARKER);
    const MessageQueue *queue = m_race->app().messageQueue(PROGRAM_QUEUE);
    return DravoTest::waitFor([&] {
        QVariant first;
        QVariant second;
        return (!Utils::findMessage(PROGRAM_QUEUE, MARKER, first, second, false) && queue && queue->count() == 0)
            || instead();
    });
}

QStringList StopwatchLoop::describe(int from)
{
    QStringList described;
    const QVector<EventPtr> all = events();
    for (int row = from; row < all.size(); ++row)
        described << describeEvent(all.at(row));
    return described;
}

int StopwatchLoop::status()
{
    return int(worker().getStatus());
}

QStringList serialMarks(const QList<QByteArray> &records)
{
    // An on-line record of the hub's protocol: lead bytes, record number (6),
    // bib (5), group (3), run (3), input code (3), logical channel (3), kind.
    constexpr int BIB_AT = 12;
    constexpr int RUN_AT = 20;
    constexpr int CHANNEL_AT = 26;
    constexpr int KIND_AT = 29;
    QStringList described;
    for (const QByteArray &record : records) {
        if (record.size() <= KIND_AT || !record.startsWith("\x10R"))
            continue;
        const char kind = record.at(KIND_AT);
        if (kind != '0' && kind != 'a')
            continue;
        described << QStringLiteral("%1/%2:%3:%4")
                         .arg(record.mid(BIB_AT, 5).toInt())
                         .arg(record.mid(RUN_AT, 3).toInt())
                         .arg(QString::fromLatin1(record.mid(CHANNEL_AT, 3)))
                         .arg(QLatin1Char(kind));
    }
    return described;
}

} // namespace StopwatchTest
