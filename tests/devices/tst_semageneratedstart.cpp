// Starts the light generates at the start signal: which steps generate, what
// is stored for the start worker's next bib, and where a start without a
// bib goes (journaled before it reaches the program's buffer).

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"
#include "printerfixture.h"
#include "startlinefixture.h"
#include "steppedlight.h"

#include "app/application.h"
#include "biz/raweventsbiz.h"
#include "devices/sema.h"
#include "entities/event.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "models/eventflagbits.h"
#include "models/eventinfo.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/startthread.h"
#include "race/runningrace.h"
#include "race/timingprogram.h"

#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DevicesTest;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 GENERATED = EventBits::START_BIT_FLAG | EventBits::AUTO_FLAG;
constexpr qint64 GENERATED_AFTER_START = GENERATED | EventBits::SKIPPED_FLAG | EventBits::SKIPPED_LAP_FLAG;

struct Sequence
{
    QString name;
    QVector<SemaInterval> steps;
};

SemaInterval step(int seconds, int color, bool window)
{
    return SemaInterval{seconds * SECOND, SemaEnum::SEMA_SOUND_BIP, color, window};
}

// Runs the light's slot-0 sequence from a manual activation to its end; the
// number of step jobs that ran.
int runSequence(SteppedLight &run, qint64 base)
{
    // Jobs end on pool threads, two at once at times: counted atomically.
    std::atomic<int> jobs{0};
    QObject context;
    QObject::connect(&run.light, &Sema::generatedStartHandled, &context, [&jobs] { ++jobs; }, Qt::DirectConnection);
    run.light.startAutoSequence();
    run.light.setActivationTime();
    if (run.light.sequenceBase() != boost::optional<qint64>(base))
        return -1;
    run.runTo(base + 12 * SECOND);
    run.light.waitForGeneratedStarts();
    return jobs;
}

// The reasons of the serial records sent as an event's own (special) record.
class SpecialRecords
{
public:
    explicit SpecialRecords(Serial &serial)
    {
        QObject::connect(&serial.announcer, &SerialAnnouncer::specialEventSent, &m_context,
                         [this](const EventPtr &event, char reason) {
                             QMutexLocker lock(&m_mutex);
                             m_reasons[event->getidEvent().toString()] += QLatin1Char(reason);
                         },
                         Qt::DirectConnection);
    }
    QString reasonsOf(const EventPtr &event)
    {
        QMutexLocker lock(&m_mutex);
        return m_reasons.value(event->getidEvent().toString());
    }

private:
    QObject m_context;
    QMutex m_mutex;
    QHash<QString, QString> m_reasons;
};

// Each input that reaches a program's buffer, and whether a generated
// start's journal row (ticks base, physical channel 9) stood by then.
class HandedOver
{
public:
    HandedOver(Application &app, qint64 base)
    {
        QObject::connect(&app, &Application::eventReceived, &m_context,
                         [this, base] {
                             ++arrived;
                             for (const EventPtr &row : Biz::RawEventsBiz().list(false)) {
                                 if (row->getTicks() == boost::optional<qint64>(base) && row->getPhysicalChannel() == 9)
                                     ++journaled;
                             }
                         },
                         Qt::DirectConnection);
    }
    std::atomic<int> arrived{0};
    std::atomic<int> journaled{0};

private:
    QObject m_context;
};

} // namespace

class TestSemaGeneratedStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_line = std::make_unique<SingleStartTest::StartLine>(); }
    void cleanupTestCase() { m_line.reset(); }

    // Alpine: eight applied steps, one start, at the signal, for the bib the
    // start worker expects; sent with reason '0' and printed as kind 10.
    // Two steps at time 0 still make one; with generation off none.
    void generatingSteps_data()
    {
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("generate");
        QTest::addColumn<bool>("twoAtZero");
        QTest::addColumn<int>("starts");
        QTest::newRow("Alpine") << 1 << true << false << 1;
        QTest::newRow("two steps at 0") << 2 << true << true << 1;
        QTest::newRow("generation off") << 3 << false << false << 0;
    }
    void generatingSteps()
    {
        QFETCH(int, minute);
        QFETCH(bool, generate);
        QFETCH(bool, twoAtZero);
        QFETCH(int, starts);

        // The bib the start worker settles on before the clock is stepped.
        QVERIFY(m_line->idle());
        const int bib = m_line->start().startNumber;
        QVERIFY(bib > 0);
        const qint64 base = at(QTime(10, minute));
        SteppedLight run(app(), base - 10 * SECOND - 7 * TICK, &race());
        Sema &light = run.light;
        light.setIsGenerateStart(generate);
        if (twoAtZero) {
            const auto personal = SemaEnum::SEMA_SEQUENCE_PERSONAL_1;
            light.setInterval(0, personal, step(-10, SemaEnum::SEMA_COLOR_RED, false));
            light.setInterval(1, personal, step(0, SemaEnum::SEMA_COLOR_GREEN, true));
            light.setInterval(2, personal, step(0, SemaEnum::SEMA_COLOR_GREEN, true));
            light.setInterval(3, personal, step(5, SemaEnum::SEMA_COLOR_RED, false));
            light.setSequenceType(0, personal);
        }
        m_line->clearRecords();
        SpecialRecords special(*app().serial());
        const int jobs = runSequence(run, base);
        QCOMPARE(jobs, twoAtZero ? 4 : 8);

        int found = 0;
        for (const EventPtr &event : m_line->storedEvents()) {
            if (event->getTicks() != boost::optional<qint64>(base) || !(event->getFlag() & EventBits::AUTO_FLAG))
                continue;
            ++found;
            QCOMPARE(event->getFlag() & GENERATED_AFTER_START, GENERATED);
            QCOMPARE(event->getBibNumber(), qlonglong(bib));
            QCOMPARE(event->getPhysicalChannel(), qlonglong(9));
            QCOMPARE(special.reasonsOf(event), QStringLiteral("0"));
            QCOMPARE(m_line->formsOf(event), QStringLiteral("10"));
        }
        QCOMPARE(found, starts);
        light.setSequenceType(0, SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
    }

    // A bib that already started at the signal: the generated start is kept
    // as a skipped one, sent with 'S'.
    void existingStartIsKept()
    {
        QVERIFY(m_line->idle());
        const int bib = m_line->start().startNumber;
        QVERIFY(bib > 0);
        const qint64 base = at(QTime(10, 10));
        SteppedLight run(app(), base - 10 * SECOND - 7 * TICK, &race());
        run.light.setIsGenerateStart(true);
        const EventPtr start = m_line->events().storeEvent(bib, ownStart(base), 1, EventBits::START_BIT_FLAG);
        QVERIFY(start);
        m_line->clearRecords();
        QVERIFY(runSequence(run, base) > 0);

        const QVector<EventPtr> generated = generatedAt(base);
        QCOMPARE(generated.size(), 1);
        QCOMPARE(generated.first()->getFlag() & GENERATED_AFTER_START, GENERATED_AFTER_START);
        QCOMPARE(m_line->reasonsOf(generated.first()), QStringLiteral("S"));
        QCOMPARE(m_line->formsOf(generated.first()), QStringLiteral("6"));
        const EventPtr kept = m_line->startOf(bib, 1);
        QVERIFY(kept);
        QCOMPARE(kept->getidEvent().toString(), start->getidEvent().toString());
    }

    // An earlier start of the bib left valid in the run does not hide his
    // own start at the signal: his latest start decides, so the generated
    // one is kept as skipped and both of his starts stay as they were.
    void latestStartDecidesWhetherTheBibStarted()
    {
        QVERIFY(m_line->idle());
        const int bib = m_line->start().startNumber;
        QVERIFY(bib > 0);
        const qint64 base = at(QTime(10, 40));
        SteppedLight run(app(), base - 10 * SECOND - 7 * TICK, &race());
        run.light.setIsGenerateStart(true);
        QVector<EventPtr> starts;
        for (const qint64 ticks : {base - 60 * SECOND, base}) {
            starts << m_line->events().storeEvent(bib, ownStart(ticks), 1, EventBits::START_BIT_FLAG);
            QVERIFY(starts.last());
        }
        QVERIFY(runSequence(run, base) > 0);

        const QVector<EventPtr> generated = generatedAt(base);
        QCOMPARE(generated.size(), 1);
        QCOMPARE(generated.first()->getFlag() & GENERATED_AFTER_START, GENERATED_AFTER_START);
        for (const EventPtr &start : starts)
            QCOMPARE(m_line->events().getEventByRowIndex(start->getRowIndex())->getFlag(), start->getFlag());
    }

    // A crossing before the signal that the light let the program store:
    // the start generated after it gives way to it, as when the generated
    // start came first.
    void earlyCrossingBeforeTheJob()
    {
        QVERIFY(m_line->idle());
        const int bib = m_line->start().startNumber;
        QVERIFY(bib > 0);
        const qint64 base = at(QTime(10, 20));
        SteppedLight run(app(), base - 10 * SECOND - 7 * TICK, &race());
        Sema &light = run.light;
        light.setIsGenerateStart(true);
        light.setIsCheckFalseStart(true);
        light.startAutoSequence();
        light.setActivationTime();
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(base));
        run.runTo(base - 20000);
        const EventPtr early = ownStart(base - 20000);
        early->setRun(1);
        QVERIFY(!light.printStartCheck(early, unsigned(bib), 1));
        // The start worker's part.
        const EventPtr start = m_line->events().storeEvent(bib, early, 1, EventBits::START_BIT_FLAG);
        QVERIFY(start);
        run.runTo(base + 12 * SECOND);
        light.waitForGeneratedStarts();

        const EventPtr kept = m_line->startOf(bib, 1);
        QVERIFY(kept);
        QCOMPARE(kept->getidEvent().toString(), start->getidEvent().toString());
        const QVector<EventPtr> generated = generatedAt(base);
        QCOMPARE(generated.size(), 1);
        QCOMPARE(generated.first()->getFlag() & GENERATED_AFTER_START, GENERATED_AFTER_START);
    }

    // The start worker has no bib (the starting list is done) but knows
    // its run: the generated start goes to its buffer like a crossing,
    // journaled first, and the worker numbers it.
    void withoutABibToTheStartBuffer()
    {
        QVERIFY(m_line->idle());
        m_line->start().startNumber = 0;
        const qint64 base = at(QTime(10, 30));
        SteppedLight run(app(), base - 10 * SECOND - 7 * TICK, &race());
        run.light.setIsGenerateStart(true);
        const HandedOver handed(app(), base);
        m_line->clearRecords();
        QVERIFY(runSequence(run, base) > 0);
        DRAVO_TRY_COMPARE(handed.arrived.load(), 1);
        QCOMPARE(handed.journaled.load(), 1);
        // The start worker took it and gave it a bib of its own.
        DRAVO_TRY_VERIFY(m_line->storedAt(base));
        const EventPtr stored = m_line->storedAt(base);
        QCOMPARE(stored->getPhysicalChannel(), qlonglong(9));
        QVERIFY(stored->getBibNumber() > 0);
    }

private:
    Application &app() { return m_line->open().app(); }
    RunningRace &race() { return m_line->open().race(); }
    // A crossing of the start line (input 1) at ticks, not yet stored.
    static EventPtr ownStart(qint64 ticks)
    {
        auto own = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
        own->setTicks(boost::optional<qint64>(ticks));
        own->setPhysicalChannel(1);
        own->setLogicalChannel(0);
        return own;
    }
    // The starts the light generated (input 9) at base.
    QVector<EventPtr> generatedAt(qint64 base)
    {
        QVector<EventPtr> generated;
        for (const EventPtr &event : m_line->storedEvents()) {
            if (event->getTicks() == boost::optional<qint64>(base) && event->getPhysicalChannel() == 9)
                generated << event;
        }
        return generated;
    }
    std::unique_ptr<SingleStartTest::StartLine> m_line;
};

// A race whose program numbers its own starts: the generated start goes to
// the start buffer like an input, with its journal row written first.
class TestSemaGeneratedInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("TL_TR")); }
    void cleanupTestCase() { m_open.reset(); }

    void journaledBeforeTheBuffer()
    {
        Application &app = m_open->app();
        const qint64 base = at(QTime(10, 0));
        SteppedLight run(app, base - 10 * SECOND - 7 * TICK, m_open->race());
        run.light.setIsGenerateStart(true);
        const HandedOver handed(app, base);
        QVERIFY(runSequence(run, base) > 0);
        DRAVO_TRY_VERIFY(handed.arrived > 0);
        QCOMPARE(handed.journaled.load(), handed.arrived.load());
        QCOMPARE(handed.arrived.load(), 1);
    }

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

// The PC-online program in its start mode: the start is stored at the
// signal even when no run of the next competitor is known (the race's run).
class TestSemaGeneratedOnlineStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("PC_SA")); }
    void cleanupTestCase() { m_open.reset(); }

    void storedInTheRacesRun()
    {
        RunningRace &race = *m_open->race();
        const ProgramHold program = race.program();
        QVERIFY(program);
        QCOMPARE(program->onlineConfiguration(), boost::optional<int>(3));
        race.setCurrentRun(2);
        const qint64 base = at(QTime(10, 0));
        SteppedLight run(m_open->app(), base - 10 * SECOND - 7 * TICK, &race);
        run.light.setIsGenerateStart(true);
        PrintoutsTest::PieceRecorder printed(*m_open->app().printer());
        QVERIFY(runSequence(run, base) > 0);
        // The competitor's printout opens with its separator line.
        DRAVO_TRY_VERIFY(!printed.pieces().filter(QStringLiteral("======================")).isEmpty());
        const EventsListModelEx &events = *race.eventsModel;
        const auto generatedStart = [&] {
            EventInfo info;
            events.initSearch(info, false);
            info.run = 2;
            info.logicalChannel = 0;
            info.requiredFlags = GENERATED;
            return events.findNext(info, false);
        };
        DRAVO_TRY_VERIFY(generatedStart());
        const EventPtr stored = generatedStart();
        QCOMPARE(stored->getTicks(), boost::optional<qint64>(base));
        QCOMPARE(stored->getFlag() & GENERATED_AFTER_START, GENERATED);
    }

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

template struct DravoTest::Registration<TestSemaGeneratedStart>;
template struct DravoTest::Registration<TestSemaGeneratedOnlineStart>;
template struct DravoTest::Registration<TestSemaGeneratedInput>;
#include "tst_semageneratedstart.moc"
