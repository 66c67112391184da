// The start check on a single-start race: a crossing judged against the
// running Alpine sequence (in the window, after it, early), what the light
// then stores and prints; the bib the light shows follows the start worker.

#include "testmain.h"
#include "trywait.h"

#include "startlinefixture.h"
#include "steppedlight.h"

#include "app/application.h"
#include "app/startnotifier.h"
#include "app/utils.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "devices/tavixdevice.h"
#include "eventrecorder.h"
#include "openrace.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "entities/event.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/startthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace DevicesTest;
using EventPtr = Entities::EntityPtr<Entities::Event>;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 MS = 50;
constexpr qint64 SKIPPED_START = EventBits::START_BIT_FLAG | EventBits::SKIPPED_FLAG | EventBits::SKIPPED_LAP_FLAG;

EventPtr crossing(qint64 ticks, qint64 logicalChannel = 0)
{
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setTicks(boost::optional<qint64>(ticks));
    event->setLogicalChannel(logicalChannel);
    event->setPhysicalChannel(1);
    event->setRun(1);
    return event;
}

QJsonObject frameObject(const QString &frame)
{
    return QJsonDocument::fromJson(frame.mid(1, frame.size() - 2).toUtf8()).object();
}

} // namespace

class TestSemaStartCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_line = std::make_unique<SingleStartTest::StartLine>(); }
    void cleanupTestCase() { m_line.reset(); }

    // The light shows the start worker's next bib: when the operator moves
    // it, the start clock gets the new SetBibNumber.
    void bibChangeReachesTheStartClock()
    {
        RunningDisplayboard *board = race().displayboard.load();
        QVERIFY(board);
        QVERIFY(board->setVisualizations(QList<int>{300}, true));
        TavixDevice &clock = *app().tavixDevice();
        QVERIFY(m_line->idle());
        const int first = m_line->start().startNumber;
        QVERIFY(first != 0);
        SteppedLight run(app(), at(QTime(12, 0)), &race());
        Sema &light = run.light;
        const int before = clock.queuedRequests().size();
        light.startAutoSequence();
        light.setActivationTime();
        run.runTo(at(QTime(12, 0, 1)));
        // The operator types the number of the next start.
        const int second = first == 3 ? 4 : 3;
        m_line->start().setEditStatus(SIEnum::START_EDIT_ACTIVE);
        Utils::postMessage(0, 1);
        QVERIFY(m_line->type("txtStartNumber", QString::number(second), Qt::Key_Return));
        DRAVO_TRY_COMPARE(int(m_line->start().startNumber), second);
        run.runTo(at(QTime(12, 0, 2)));

        QStringList bibs;
        for (const QString &frame : clock.queuedRequests().mid(before)) {
            const QJsonObject object = frameObject(frame);
            if (object.value("Header").toObject().value("Section").toString() == QLatin1String("SetBibNumber"))
                bibs << object.value("Data").toArray().at(0).toObject().value("BibNumber").toVariant().toString();
        }
        QCOMPARE(bibs, (QStringList{QString::number(first), QString::number(second)}));
        QVERIFY(board->setVisualizations(QList<int>{}, true));
    }

    void sequenceCheck_data()
    {
        QTest::addColumn<int>("bib");
        QTest::addColumn<int>("offsetMs");
        QTest::addColumn<bool>("generated");
        QTest::addColumn<bool>("lightOn");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("delta");
        // The crossing as stored: its flags (-1: not stored) and reasons.
        QTest::addColumn<qint64>("storedFlags");
        QTest::addColumn<QString>("reasons");
        // The generated start afterwards: skipped or not.
        QTest::addColumn<bool>("generatedSkipped");

        // Step 6 (the signal, in the window) is in force: the generated start
        // stays the start, the crossing is kept as a skipped start.
        QTest::newRow("in the window") << 1 << 400 << true << true << 0 << true << "SCART IN " << "0.40"
                                       << SKIPPED_START << "S" << false;
        // Step 7 (red, outside the window) is in force from 10:00:05.
        QTest::newRow("after the window") << 2 << 5500 << true << true << 0 << true << "SCART OUT" << "+5.50"
                                          << SKIPPED_START << "S" << false;
        // Before the generated start exists the program handles the crossing.
        QTest::newRow("early, nothing generated") << 3 << -400 << false << true << 0 << false << "SCART IN "
                                                  << "-0.40" << qint64(-1) << "" << false;
        // Once it exists, the early crossing becomes the start.
        QTest::newRow("early, generated first") << 4 << -400 << true << true << 0 << true << "SCART IN " << "-0.40"
                                                << EventBits::START_BIT_FLAG << "C" << true;
        QTest::newRow("lap channel") << 5 << 400 << true << true << 1 << false << "" << "" << qint64(-1) << ""
                                     << false;
    }
    void sequenceCheck()
    {
        QFETCH(int, bib);
        QFETCH(int, offsetMs);
        QFETCH(bool, generated);
        QFETCH(int, channel);
        QFETCH(bool, taken);
        QFETCH(QString, verdict);
        QFETCH(QString, delta);
        QFETCH(qint64, storedFlags);
        QFETCH(QString, reasons);
        QFETCH(bool, generatedSkipped);

        // A minute of its own for each row: the rows share the race.
        const qint64 base = at(QTime(10, bib));
        SteppedLight run(app(), base - 10 * SECOND - 7 * TICK, &race());
        Sema &light = run.light;
        light.setIsCheckFalseStart(true);
        light.setIsGenerateStart(false);
        light.startAutoSequence();
        light.setActivationTime();
        QCOMPARE(light.sequenceBase(), boost::optional<qint64>(base));
        const qint64 when = base + offsetMs * MS;
        run.runTo(when);

        EventPtr generatedStart;
        if (generated) {
            generatedStart = m_line->events().storeEvent(bib, crossing(base), 1,
                                                         EventBits::START_BIT_FLAG | EventBits::AUTO_FLAG);
            QVERIFY(generatedStart);
        }
        light.setIsGenerateStart(true);
        m_line->clearRecords();
        QSignalSpy notices(&app().startNotifier(), &StartNotifier::triggered);

        const EventPtr input = crossing(when, channel);
        QCOMPARE(light.printStartCheck(input, unsigned(bib), 1), taken);

        const QString printed = m_line->recorder().printedText();
        if (verdict.isEmpty()) {
            QCOMPARE(printed, QString());
            QCOMPARE(notices.count(), 0);
        } else {
            QVERIFY2(printed.startsWith(verdict), qPrintable(printed));
            QVERIFY2(printed.contains(delta), qPrintable(printed));
            QCOMPARE(notices.count(), 1);
            QCOMPARE(notices.at(0).at(0).toInt(), 500);
            QVERIFY2(light.getSemaTime().first.contains(delta.mid(delta.startsWith('+') ? 1 : 0)),
                     qPrintable(light.getSemaTime().first));
        }
        const EventPtr stored = m_line->storedAt(when);
        if (storedFlags < 0) {
            QVERIFY(!stored);
        } else {
            QVERIFY(stored);
            QCOMPARE(stored->getFlag() & SKIPPED_START, storedFlags);
            QCOMPARE(stored->getBibNumber(), qlonglong(bib));
            QCOMPARE(m_line->reasonsOf(stored), reasons);
        }
        if (generatedStart) {
            const EventPtr after = m_line->storedAt(base);
            QVERIFY(after);
            QCOMPARE(bool(after->getFlag() & EventBits::SKIPPED_FLAG), generatedSkipped);
        }
    }

    // With the light off, a start line crossing out of the window is kept as
    // a skip and never reaches the program.
    void offLightSkipsOutOfWindow()
    {
        const qint64 base = at(QTime(11, 0));
        SteppedLight run(app(), base - 20 * SECOND, &race());
        Sema &light = run.light;
        light.isSkipOutOfWindow = true;
        light.startAutoSequence();
        QVERIFY(light.isOff());
        const EventPtr input = crossing(base - 19 * SECOND);
        QVERIFY(light.printStartCheck(input, 1u, 1));
        const EventPtr stored = m_line->storedAt(base - 19 * SECOND);
        QVERIFY(stored);
        QVERIFY(stored->getFlag() & EventBits::SKIPPED_FLAG);
        // From a key it is left to the program.
        const EventPtr key = crossing(base - 18 * SECOND);
        key->setPhysicalChannel(5);
        QVERIFY(!light.printStartCheck(key, 1u, 1));
    }

private:
    Application &app() { return m_line->open().app(); }
    RunningRace &race() { return m_line->open().race(); }
    std::unique_ptr<SingleStartTest::StartLine> m_line;
};

// With no sequence running, the lane inputs of a two-lane race are judged
// against the false-start limits: S (the set time, ms) and L (the legal
// time, ms, with a late window of 2 s beyond it).
class TestSemaLaneCheck : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { m_open.reset(); }

    void parallelSlalom_data()
    {
        QTest::addColumn<qlonglong>("setMs");
        QTest::addColumn<qlonglong>("legalMs");
        // The lane-1 input against the start signal (ticks); the input comes
        // first when negative, else the start is given with it.
        QTest::addColumn<qlonglong>("offset");
        QTest::addColumn<QString>("printed");

        QTest::newRow("S: 0.05 s early") << 100LL << 0LL << -2500LL << "FALSE START";
        QTest::newRow("S: 0.05 s late") << 100LL << 0LL << 2500LL << "DELAY";
        QTest::newRow("S: 0.15 s late, no check") << 100LL << 0LL << 7500LL << "";
        QTest::newRow("L: at L") << 0LL << 100LL << 5000LL << "FALSE START";
        QTest::newRow("L: past L") << 0LL << 100LL << 5050LL << "DELAY";
        QTest::newRow("L: at 2 s") << 0LL << 100LL << 100000LL << "DELAY";
        QTest::newRow("L: past 2 s") << 0LL << 100LL << 100050LL << "FALSE START";
        // The late window ends at L + 2 s, both in ticks.
        QTest::newRow("L: end of the late window") << 0LL << 100LL << 105000LL << "FALSE START";
        QTest::newRow("L: after the late window") << 0LL << 100LL << 105050LL << "";
    }
    void parallelSlalom()
    {
        QFETCH(qlonglong, setMs);
        QFETCH(qlonglong, legalMs);
        QFETCH(qlonglong, offset);
        QFETCH(QString, printed);

        m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("PS_SN"));
        RunningRace &race = *m_open->race();
        EventRecorder recorder(m_open->app(), race.displayboard.load());
        Sema light(&race);
        light.setSetTimeFalseStart(setMs);
        light.setLegalTimeFalseStart(legalMs);
        const qint64 signal = at(QTime(10, 0));
        const EventPtr start = crossing(signal);
        const EventPtr input = crossing(signal + offset, 65527);
        if (offset < 0) {
            QVERIFY(light.printStartCheck(input, boost::none, 1));
            QCOMPARE(recorder.printedText(), QString());
            QVERIFY(!light.printStartCheck(start, boost::none, 1));
        } else {
            QVERIFY(light.printStartCheck(input, boost::none, 1, &start));
        }
        const QString text = recorder.printedText();
        if (printed.isEmpty())
            QCOMPARE(text, QString());
        else
            QVERIFY2(text.startsWith(printed), qPrintable(text));
    }

    // The dragster keeps the first lane input as the reference and clears
    // it silently when the start comes within S; the reactions are 0.
    void dragster()
    {
        m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("PS_SN"));
        RunningRace &race = *m_open->race();
        QVERIFY(race.prgParallelSlalom);
        race.prgParallelSlalom->setConfiguration(PSEnum::CONFIGURAZIONE_DRAGSTER);
        EventRecorder recorder(m_open->app(), race.displayboard.load());
        Sema light(&race);
        light.setSetTimeFalseStart(100);
        const qint64 signal = at(QTime(10, 0));
        boost::optional<qint64> reactionA;
        boost::optional<qint64> reactionB;
        QVERIFY(light.printStartCheck(crossing(signal - 2500, 65527), boost::none, 1, nullptr, &reactionA,
                                      &reactionB));
        QCOMPARE(reactionA, boost::optional<qint64>(0));
        QCOMPARE(reactionB, boost::optional<qint64>(0));
        const EventPtr start = crossing(signal);
        QVERIFY(!light.printStartCheck(start, boost::none, 1, nullptr, &reactionA, &reactionB));
        QCOMPARE(recorder.printedText(), QString());
    }

    // Swimming: the four false-start inputs are taken without a word.
    void swimming()
    {
        m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("SW_MA"));
        RunningRace &race = *m_open->race();
        EventRecorder recorder(m_open->app(), race.displayboard.load());
        Sema light(&race);
        light.setSetTimeFalseStart(100);
        const qint64 signal = at(QTime(10, 0));
        for (qint64 channel = 65527; channel <= 65530; ++channel)
            QVERIFY(light.printStartCheck(crossing(signal, channel), boost::none, 1));
        QVERIFY(!light.printStartCheck(crossing(signal, 65531), boost::none, 1));
        QVERIFY(!light.printStartCheck(crossing(signal, 0), boost::none, 1));
        QCOMPARE(recorder.printedText(), QString());
    }

private:
    std::unique_ptr<RaceTest::OpenRace> m_open;
};

template struct DravoTest::Registration<TestSemaStartCheck>;
template struct DravoTest::Registration<TestSemaLaneCheck>;
#include "tst_semastartcheck.moc"
