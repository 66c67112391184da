// A thousand impulses on the four lines of the two tracks through the
// parallel-slalom loop while the GUI thread, which the buffers and the
// events model answer on, is busy in stretches: each is stored once (timed
// or skipped), each track's rows in the order of their time, and every
// journal row confirmed.

#include "testmain.h"

#include "slalomloop.h"
#include "waitfor.h"

#include "biz/raweventsbiz.h"
#include "intake/raweventslistmodel.h"
#include "programs/parallelslalom/parallelslalomthread.h"

#include <QHash>
#include <QSet>
#include <QThread>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace SlalomTest;

namespace {

constexpr int IMPULSES = 1000;
constexpr int BUSY_EVERY = 50;
constexpr unsigned long BUSY_MS = 20;
constexpr int WAIT_MS = 60000;
constexpr qint64 CONFIRMED = RawEventsListModel::CONFIRMED_FLAG;
constexpr int LINES[] = {START_LINE, START_LINE_2, FINISH_LINE_1, FINISH_LINE_2};

} // namespace

class TestParallelSlalomImpulses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = SlalomTest::sharedApplication(); }
    void cleanupTestCase() { m_shared.reset(); }
    void thousandImpulsesStoredOnceInOrder();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestParallelSlalomImpulses::thousandImpulsesStoredOnceInOrder()
{
    SlalomLoop loop;
    QVERIFY(loop.isRunning());
    const int before = loop.events().size();
    for (int i = 0; i < IMPULSES; ++i) {
        loop.press(LINES[i % 4], SECOND / 100);
        // The GUI thread answers nobody for a while.
        if (i % BUSY_EVERY == 0)
            QThread::msleep(BUSY_MS);
    }
    QVERIFY(loop.waitForEvents(before + IMPULSES, WAIT_MS));
    QVERIFY(loop.settle());

    const QVector<EventPtr> all = loop.events();
    QCOMPARE(all.size(), before + IMPULSES);
    // The first four time the pair; every later one is kept as skipped.
    QCOMPARE(loop.describe(before).mid(0, 4), (QStringList{"1/1:0:RS", "2/1:0:BS", "1/1:65535:RP", "2/1:65535:BP"}));
    QSet<QString> ids;
    QHash<qint64, qint64> lastTicks;
    for (int row = before; row < all.size(); ++row) {
        const EventPtr &event = all.at(row);
        const QString id = event->getidEvent().toString();
        QVERIFY2(!ids.contains(id), "an impulse stored twice");
        ids.insert(id);
        const qint64 track = event->getFlag() & 0x60000000;
        QVERIFY2(track == ParallelSlalomThread::TRACK_R || track == ParallelSlalomThread::TRACK_B,
                 qPrintable(describeEvent(event)));
        const qint64 ticks = *event->getTicks();
        QVERIFY2(!lastTicks.contains(track) || ticks > lastTicks.value(track), "out of the order of time");
        lastTicks.insert(track, ticks);
        if (row >= before + 4)
            QVERIFY2(event->getFlag() & 0x8000, qPrintable(describeEvent(event)));
    }

    // The intake confirms the rows on its own thread.
    const auto unconfirmed = [&] {
        int count = 0;
        QHash<QString, qint64> flags;
        for (const EventPtr &row : Biz::RawEventsBiz().list(false))
            flags.insert(row->getidEvent().toString(), row->getFlag());
        for (const QString &id : qAsConst(ids)) {
            if (!flags.contains(id) || !(flags.value(id) & CONFIRMED))
                ++count;
        }
        return count;
    };
    QVERIFY(DravoTest::waitFor([&] { return unconfirmed() == 0; }, WAIT_MS));
}

template struct DravoTest::Registration<TestParallelSlalomImpulses>;
#include "tst_parallelslalomimpulses.moc"
