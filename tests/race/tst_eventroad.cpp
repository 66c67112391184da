// The road of the events model's changes: the order its subscribers hear
// them in, the wait for the commit of a hold of the events model's writes,
// and one delivery per subscriber however often it subscribes.

#include "testmain.h"

#include "models/eventroad.h"
#include "models/heldannouncements.h"

#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;
using Reason = EventNotice::Reason;

// Each call makes a new event, in run 1 and named after its bib, so notices from two calls share
// nothing. A test that keeps the notice can still change its event after announcing it.
EventNotice noticeOf(qint64 bib, Reason reason = Reason::Annulled)
{
    auto event = EventPtr::create(QStringLiteral("e%1").arg(bib));
    event->setBibNumber(bib);
    event->setRun(1);
    return eventNotice(EventNotice::Kind::Changed, event, reason);
}

// Logs "<name> <bib>" for each notice heard.
EventRoad::Subscriber logging(QStringList &log, const QString &name)
{
    // The log is captured by reference, so it must be alive at every announce; the name is copied,
    // so a temporary will do.
    return [&log, name](const EventNotice &notice) {
        log << QStringLiteral("%1 %2").arg(name).arg(notice.event->getBibNumber());
    };
}

} // namespace

// Each test has its own road, but the hold comes from HeldAnnouncements::ofEventWrites(), which is
// given no road. Holds are therefore opened as locals, so that none lasts into the next test.
class TestEventRoad : public QObject
{
    Q_OBJECT

private slots:
    void stagesThenSubscriptionOrder();
    void subscribingAgainHearsOnce();
    void holdDeliversAtCommitAsAnnounced();
    void rollbackDropsWhatWasHeld();
    void otherThreadsPassDuringAHold();
};

void TestEventRoad::stagesThenSubscriptionOrder()
{
    EventRoad road;
    QStringList log;
    // Only the addresses are passed on, as the identity of each subscriber; the values are left
    // unset.
    int keys[3];
    road.subscribe(&keys[0], EventRoad::Stage::Printer, logging(log, QStringLiteral("printer")));
    road.subscribe(&keys[1], EventRoad::Stage::Ranking, logging(log, QStringLiteral("ranking")));
    road.subscribe(&keys[2], EventRoad::Stage::Links, logging(log, QStringLiteral("links")));
    road.announce(noticeOf(1));
    road.announce(noticeOf(2));
    // Links subscribes last yet hears first, so the stage outranks the order of subscribing.
    // Notice 1 reaches all three before notice 2 reaches any.
    QCOMPARE(log, (QStringList{"links 1", "printer 1", "ranking 1", "links 2", "printer 2", "ranking 2"}));
}

void TestEventRoad::subscribingAgainHearsOnce()
{
    EventRoad road;
    QStringList log;
    int output = 0;
    int board = 0;
    road.subscribe(&output, EventRoad::Stage::Links, logging(log, QStringLiteral("first")));
    road.subscribe(&board, EventRoad::Stage::Boards, logging(log, QStringLiteral("board")));
    // As on each set-up of a race's models: the same output again.
    road.subscribe(&output, EventRoad::Stage::Links, logging(log, QStringLiteral("again")));
    road.announce(noticeOf(7));
    // "first 7" is absent: subscribing again under the same key replaces the callback instead of
    // adding a second one.
    QCOMPARE(log, (QStringList{"again 7", "board 7"}));

    log.clear();
    road.unsubscribe(&output);
    // The key is already gone by now; the repeated call must leave the board's subscription alone.
    road.unsubscribe(&output);
    road.announce(noticeOf(8));
    QCOMPARE(log, QStringList{"board 8"});
}

void TestEventRoad::holdDeliversAtCommitAsAnnounced()
{
    EventRoad road;
    QStringList log;
    QList<Reason> reasons;
    int key = 0;
    road.subscribe(&key, EventRoad::Stage::Links, [&](const EventNotice &notice) {
        log << QStringLiteral("%1 run %2").arg(notice.event->getBibNumber()).arg(notice.run);
        reasons << notice.reason;
    });
    {
        HeldAnnouncements::Hold hold(HeldAnnouncements::ofEventWrites());
        const EventNotice first = noticeOf(3, Reason::Skipped);
        road.announce(first);
        // A later write of the same transaction does not show in it.
        first.event->setBibNumber(30);
        road.announce(noticeOf(4, Reason::Substitute));
        {
            // An inner hold leaves the decision to the outer one.
            HeldAnnouncements::Hold inner(HeldAnnouncements::ofEventWrites());
            road.announce(noticeOf(5, Reason::TimeCorrected));
            inner.release();
        }
        QVERIFY(log.isEmpty());
        hold.release();
        // Bib 3, not 30: the road must deliver a copy of the event taken at announce, since
        // first.event was changed after it. Run and reason also come through per notice.
        QCOMPARE(log, (QStringList{"3 run 1", "4 run 1", "5 run 1"}));
        QCOMPARE(reasons, (QList<Reason>{Reason::Skipped, Reason::Substitute, Reason::TimeCorrected}));
    }
    // After the commit a notice passes at once.
    road.announce(noticeOf(6));
    QCOMPARE(log.size(), 4);
}

void TestEventRoad::rollbackDropsWhatWasHeld()
{
    EventRoad road;
    QStringList log;
    int key = 0;
    road.subscribe(&key, EventRoad::Stage::Printer, logging(log, QStringLiteral("heard")));
    {
        // Leaving the scope without release() is the rollback: both notices are dropped, and the
        // next announce does not bring them back.
        HeldAnnouncements::Hold hold(HeldAnnouncements::ofEventWrites());
        road.announce(noticeOf(1));
        road.announce(noticeOf(2));
    }
    QVERIFY(log.isEmpty());
    road.announce(noticeOf(3));
    QCOMPARE(log, QStringList{"heard 3"});
}

void TestEventRoad::otherThreadsPassDuringAHold()
{
    EventRoad road;
    QStringList log;
    QThread *heardOn = nullptr;
    int key = 0;
    road.subscribe(&key, EventRoad::Stage::Links, [&](const EventNotice &notice) {
        heardOn = QThread::currentThread();
        log << QString::number(notice.event->getBibNumber());
    });
    // Opened on the test's thread, so it holds back that thread's notices only; the other thread's
    // subscriber call happens at once, on the other thread.
    HeldAnnouncements::Hold hold(HeldAnnouncements::ofEventWrites());
    std::unique_ptr<QThread> other(QThread::create([&road] { road.announce(noticeOf(9)); }));
    other->start();
    // Once wait() returns true the thread has ended, so log and heardOn can be read here without a
    // lock.
    QVERIFY(other->wait(10000));
    QCOMPARE(log, QStringList{"9"});
    QCOMPARE(heardOn, other.get());
    hold.release();
    QCOMPARE(log, QStringList{"9"});
}

template struct DravoTest::Registration<TestEventRoad>;

#include "tst_eventroad.moc"
