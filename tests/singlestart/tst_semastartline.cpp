// A single-start race timed through its start light: a manual Alpine
// sequence activated by the light's key, with start generation and the
// false-start check; the crossings come as start-line inputs of the event
// generator. The light generates the start at the signal, the crossing in
// the window is kept as a skipped start and starts nobody, a start clock on
// loopback hears of the sequence and the bib, and at the end the start
// worker goes on to the next bib.

#include "testmain.h"
#include "trywait.h"

#include "fakestartclock.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/tavixdevice.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace SingleStartTest;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 TICK = 5000;
constexpr qint64 GENERATED = EventBits::START_BIT_FLAG | EventBits::AUTO_FLAG;
constexpr qint64 SKIPPED_START = EventBits::START_BIT_FLAG | EventBits::SKIPPED_FLAG | EventBits::SKIPPED_LAP_FLAG;

} // namespace

class TestSemaStartLine : public QObject
{
    Q_OBJECT

private slots:
    void generatedStartAndCrossingInTheWindow()
    {
        SteppedTickClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 59, 49, 650)));
        const qint64 base = DateTime::qDateTimeToTicks(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        LineOptions options;
        options.prepare = [](RunningRace &race) { race.physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART); };
        StartLine line(options);
        QVERIFY(line.idle());
        RunningRace &race = line.open().race();
        Application &app = line.open().app();
        RunningDisplayboard *board = race.displayboard.load();
        QVERIFY(board && board->setVisualizations(QList<int>{300}, true));
        TavixDevice &startClock = *app.tavixDevice();
        // A start clock on loopback that acknowledges every request it reads.
        app.startDevices();
        DravoTest::FakeClock fakeClock;
        QVERIFY(fakeClock.connect(*board, *app.serial()));
        int acknowledged = 0;
        const auto answerClock = [&] {
            if (!fakeClock.read())
                return false;
            while (acknowledged < fakeClock.envelopes.size())
                fakeClock.acknowledge(acknowledged++);
            return startClock.queuedRequests().isEmpty();
        };
        DRAVO_TRY_VERIFY(answerClock());
        const int sent = fakeClock.envelopes.size();

        Sema &light = *race.sema.load();
        light.setPause([&clock](int ms) { clock.advance(qMax(ms, 1) * 50); });
        light.setSequenceMode(SemaEnum::SEQUENCE_MODE_MANUAL);
        light.setSequenceType(0, SemaEnum::SEMA_SEQUENCE_ALPINE_SKI);
        light.setIsGenerateStart(true);
        light.setIsCheckFalseStart(true);
        light.startAutoSequence();
        // The operator's start-light key.
        light.setActivationTime();
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(base));
        const auto runTo = [&](qint64 until) {
            while (clock.now() + TICK <= until) {
                clock.advance(TICK);
                if (CyclicHandlerEx *handler = app.cyclicHandler())
                    handler->stopCyclicEvent(6);
                light.sequenceTick(0);
                answerClock();
            }
        };
        runTo(base + 20000);
        light.waitForGeneratedStarts();
        DRAVO_TRY_VERIFY(line.startOf(1, 1));
        const EventPtr generated = line.startOf(1, 1);
        QCOMPARE(generated->getTicks(), boost::optional<qint64>(base));
        QCOMPARE(generated->getFlag() & GENERATED, GENERATED);

        // The crossing a few tenths after the signal, on the start line.
        line.clearRecords();
        app.eventGenerator()->generateEvent(EventGenerator::EVT_GEN_TYPE_START_LINE, true);
        app.eventGenerator()->generateEvent(EventGenerator::EVT_GEN_TYPE_START_LINE, false);
        const qint64 crossed = clock.now();
        DRAVO_TRY_VERIFY(line.storedAt(crossed));
        const EventPtr crossing = line.storedAt(crossed);
        QCOMPARE(crossing->getBibNumber(), qlonglong(1));
        QCOMPARE(crossing->getFlag() & SKIPPED_START, SKIPPED_START);
        // Sent and printed after the store.
        DRAVO_TRY_COMPARE(line.reasonsOf(crossing), QStringLiteral("S"));
        DRAVO_TRY_VERIFY(line.recorder().printedText().contains(QLatin1String("SCART IN ")));
        QVERIFY(line.idle());
        // The generated start stays bib 1's start; the crossing started nobody.
        QCOMPARE(line.startOf(1, 1)->getidEvent().toString(), generated->getidEvent().toString());
        QVERIFY(!line.startOf(2, 1));

        // The end of the sequence (code 5 to the start worker): next bib.
        runTo(base + 11 * SECOND);
        DRAVO_TRY_COMPARE(int(line.start().startNumber), 2);
        light.setPause({});

        // Every request reached the clock, one at a time, each released by
        // its acknowledgement.
        DRAVO_TRY_VERIFY(answerClock());
        const QStringList sections = fakeClock.sections().mid(sent);
        QVERIFY2(sections.contains(QStringLiteral("SetStartSequence")), qPrintable(sections.join(',')));
        QVERIFY2(sections.contains(QStringLiteral("SetBibNumber")), qPrintable(sections.join(',')));
        QVERIFY(board->setVisualizations(QList<int>{}, true));
    }
};

template struct DravoTest::Registration<TestSemaStartLine>;
#include "tst_semastartline.moc"
