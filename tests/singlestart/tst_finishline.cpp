// A single-start race timed end to end over a real race file, the workers'
// threads, raw buffers 0 and 1, the events and rankings models and the page:
// a start and a finish of bib 1 give its net time and rank at the finish.

#include "testmain.h"

#include "startlinefixture.h"

#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/stopthread.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using SingleStartTest::EventPtr;
using SingleStartTest::StartLine;

namespace {

constexpr qint64 START_TICKS = 1000000;
constexpr qint64 NET_TICKS = 123456;

EventPtr finishInput(qint64 ticks)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setLogicalChannel(Vek3Enum::QSTOP);
    event->setPhysicalChannel(3);
    EventPtr put = event;
    RawEventsListModel::putEventSafe(1, put);
    return event;
}

} // namespace

class TestFinishLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startAndFinishGiveNetTimeAndRank();
};

void TestFinishLine::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestFinishLine::startAndFinishGiveNetTimeAndRank()
{
    StartLine line;
    QVERIFY(line.idle());
    QSignalSpy rank(&line.program(), &PrgSingleStart::stopRankChanged);
    line.impulse(START_TICKS);
    QTRY_VERIFY(line.startOf(1, 1));
    StopThread &stop = *line.program().stopThread;
    QTRY_COMPARE(int(stop.stopNumber), 1);

    finishInput(START_TICKS + NET_TICKS);
    // The finish waits for Return in the stop-number field.
    QVERIFY(line.type("txtStopNumber", QStringLiteral("1"), Qt::Key_Return));
    const EventPtr finish = line.events().findPrevious(QVariant(), 1, 1, Vek3Enum::QSTOP, EventPtr(), 0, 0x408030);
    QVERIFY(finish);
    QCOMPARE(finish->getFlag() & 4, qint64(4));
    QCOMPARE(finish->getTicks(), boost::optional<qint64>(START_TICKS + NET_TICKS));
    QTRY_VERIFY(!rank.isEmpty() && rank.last().at(0).toString() == QStringLiteral("1"));
}

template struct DravoTest::Registration<TestFinishLine>;

#include "tst_finishline.moc"
