// The vintage-car worker without its thread, over a sequence of three tubes
// (two trials): cars started, lapped and finished over the tubes in the
// table's order, a manual impulse without a car kept as skipped, the rows
// rolling down once when no next car waits, a car past its longest running
// time given a did-not-arrive finish, and what a passage shows.

#include "testmain.h"

#include "answeringbox.h"
#include "boxdriver.h"
#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "app/infobarmessage.h"
#include "app/msgbox.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "entities/vtenum.h"
#include "intake/keycontrol.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "printouts/printer.h"
#include "boards/runningdisplayboard.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarstrainingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = VintageCarsTrainingThread::EventPtr;

namespace {

constexpr qint64 SECOND = 50000;
// Tubes 1, 2 and 3 carry channels 2, 4 and 6; the manual input of tube 1 is 3.
constexpr qint64 TUBE1 = 2;
constexpr qint64 TUBE2 = 4;
constexpr qint64 TUBE3 = 6;
constexpr qint64 MANUAL = 3;

} // namespace

class TestVintageWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }
    void init();
    void cleanup();

    void twoCarsOverTheTubes();
    void tubeOutsideTheSequenceIsSkipped();
    void manualImpulseWithoutACarIsKeptSkipped();
    void rowsRollDownOnceWithoutANextCar();
    void startWithoutANextCarStartsNoCarTwice();
    void carPastItsLongestRunningTimeDoesNotArrive();
    void newRaceWaitsWithBibOneInRowZero();
    void startedCarShowsTrialOne();
    void lapOffTheLowestRowPutsNoPassageOnTheBoard();
    void declarations();
    void trialsAfterTwoLaps_data();
    void trialsAfterTwoLaps();
    void reloadRebuildsTheRows_data();
    void reloadRebuildsTheRows();
    void annulments_data();
    void annulments();
    void forerunnerKey();
    void changedAthleteTakesItsPassages();
    void bibTypedIntoTheField_data();
    void bibTypedIntoTheField();
    void typedBibAndRun_data();
    void typedBibAndRun();
    void typedFinishTime();

private:
    void impulse(qint64 channel, int second, qint64 bib = 0);
    // "bib/status" of the rows up to the last one in use, "-" for no bib.
    QString rows() const;
    // "bib:channel:aux:flags" of every stored event in order; flags without
    // the owner and confirmed bits.
    QString stored();
    PrgVintageCarsTraining &program() { return *m_open->race()->prgVintageCarsTraining; }
    EventsListModelEx &events() { return *m_open->race()->eventsModel; }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<VintageCarsTrainingThread> m_worker;
    qint64 m_t0 = 0;
};

void TestVintageWorker::init()
{
    m_clock = std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0)));
    m_t0 = m_clock->now();
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("VT_RA"));
    program().setListTubesSequence({QVariantList{1, 2, 20 * SECOND}, QVariantList{2, 3, 30 * SECOND}});
    m_worker = std::make_unique<VintageCarsTrainingThread>(&program(), nullptr);
    program().worker = m_worker.get();
}

void TestVintageWorker::cleanup()
{
    program().worker = nullptr;
    m_worker.reset();
    m_open.reset();
    m_clock.reset();
}

void TestVintageWorker::impulse(qint64 channel, int second, qint64 bib)
{
    m_clock->jumpTo(m_t0 + second * SECOND);
    auto event = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    event->setLogicalChannel(channel);
    event->setPhysicalChannel(1);
    event->setBibNumber(bib);
    event->setTicks(boost::optional<qint64>(m_clock->now()));
    QVERIFY2(m_worker->handleImpulse(0, event), "the impulse was not settled");
}

QString TestVintageWorker::rows() const
{
    int last = 0;
    for (int r = 0; r < VintageCarsTrainingThread::ROW_COUNT; ++r) {
        if (m_worker->row(r).bibNumber)
            last = r;
    }
    QStringList shown;
    for (int r = 0; r <= last; ++r) {
        const VintageCarsTrainingThread::Row row = m_worker->row(r);
        shown << QStringLiteral("%1/%2").arg(row.bibNumber ? QString::number(*row.bibNumber) : QStringLiteral("-"))
                     .arg(row.status);
    }
    return shown.join(QLatin1Char(' '));
}

QString TestVintageWorker::stored()
{
    QStringList all;
    for (int i = 0; i < events().rowCount(); ++i) {
        const EventPtr event = events().get(i);
        all << QStringLiteral("%1:%2:%3:%4")
                   .arg(event->getBibNumber())
                   .arg(event->getLogicalChannel())
                   .arg(event->getAux() ? QString::number(*event->getAux()) : QStringLiteral("-"))
                   .arg(event->getFlag() & ~(OWNER_FLAG | 0x200000));
    }
    return all.join(QLatin1Char(' '));
}

// Car 1 starts; after its start window the rows roll down and car 2 waits
// in row 0 and starts; tube 2 laps the older car first, then the younger;
// tube 3 finishes car 1, whose row shows its trials.
void TestVintageWorker::twoCarsOverTheTubes()
{
    // The trials' reference windows, which the trials list shows.
    RunningRace::ReferenceData reference;
    reference.Time = 20 * SECOND;
    m_open->race()->referenceData.insert(1, reference);
    QSignalSpy laps(m_worker.get(), &VintageCarsTrainingThread::lapsChanged);
    QSignalSpy trial(m_worker.get(), &VintageCarsTrainingThread::currentTrialChanged);
    impulse(TUBE1, 0);
    QCOMPARE(rows(), QStringLiteral("1/136"));
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    m_worker->periodic();
    QCOMPARE(rows(), QStringLiteral("2/1 1/8"));
    impulse(TUBE1, 10);
    QCOMPARE(rows(), QStringLiteral("2/136 1/8"));
    impulse(TUBE2, 21);
    impulse(TUBE2, 32);
    QCOMPARE(rows(), QStringLiteral("2/16 1/16"));
    impulse(TUBE3, 52);
    QCOMPARE(rows(), QStringLiteral("2/16 1/96"));
    QCOMPARE(stored(), QStringLiteral("1:0:-:1 2:0:-:1 1:1:1:2 2:1:1:2 1:65535:2:4"));
    // Car 1's trials: 21 s for trial 1 (1 s over), 31 s for trial 2 (1 s over).
    QVariantList shown;
    for (const QList<QVariant> &signal : qAsConst(laps)) {
        if (signal.at(0).toInt() == 1)
            shown = signal.at(1).toList();
    }
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).toMap().value(QStringLiteral("Time")).toString(), QStringLiteral("21.00"));
    QCOMPARE(shown.at(0).toMap().value(QStringLiteral("ReferenceTime")).toString(), QStringLiteral("20.00"));
    QCOMPARE(shown.at(1).toMap().value(QStringLiteral("Lap")).toString(), QStringLiteral("2"));
    QCOMPARE(shown.at(1).toMap().value(QStringLiteral("Time")).toString(), QStringLiteral("31.00"));
    // Car 2 after its lap is in trial 2.
    QVERIFY(trial.contains(QVariantList{0, QStringLiteral("2")}));
}

void TestVintageWorker::tubeOutsideTheSequenceIsSkipped()
{
    impulse(TUBE2, 0);
    impulse(8, 1);
    QCOMPARE(rows(), QStringLiteral("1/1"));
    const QStringList kept = stored().split(QLatin1Char(' '));
    QCOMPARE(kept.size(), 2);
    QVERIFY2(kept.at(0).endsWith(QStringLiteral(":4:-:32769")) && kept.at(1).endsWith(QStringLiteral(":8:-:32769")),
             qPrintable(kept.join(QLatin1Char(' '))));
}

// A manual impulse goes to row 0's car as channel 1; without a car it is
// kept as skipped and nothing empty goes out.
void TestVintageWorker::manualImpulseWithoutACarIsKeptSkipped()
{
    impulse(MANUAL, 0);
    {
        QMutexLocker lock(&program().rowsMutex);
        m_worker->rows[0].bibNumber = boost::none;
        m_worker->rows[0].run = boost::none;
    }
    QSignalSpy printed(m_open->race()->printer, &Printer::eventPrinted);
    impulse(MANUAL, 1);
    const QStringList kept = stored().split(QLatin1Char(' '));
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept.at(0), QStringLiteral("1:1:-:8"));
    QVERIFY2(kept.at(1).endsWith(QStringLiteral(":3:-:32776")), qPrintable(kept.at(1)));
    // Only the skipped passage itself is printed, never an empty event.
    for (const QList<QVariant> &signal : qAsConst(printed)) {
        const EventPtr event = signal.at(0).value<EventPtr>();
        QVERIFY(event && (event->getFlag() & SKIPPED_FLAG) && event->getTicks());
    }
}

// No car waits for the start: the started car rolls down once and row 0
// stays empty, however many passes follow.
void TestVintageWorker::rowsRollDownOnceWithoutANextCar()
{
    events().add(RaceTest::makeEvent(*m_open->race(), 2, Vek3Enum::QMAX_RUN_NUMBER, Vek3Enum::QSTART, 1,
                                     START_BIT_FLAG));
    impulse(TUBE1, 0);
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    for (int pass = 0; pass < 5; ++pass)
        m_worker->periodic();
    QCOMPARE(rows(), QStringLiteral("-/3 1/8"));
}

// A second start inside the first car's start window, with no next car:
// the rows move down, row 0 is left empty and the start is kept as skipped,
// never a second start of the car that moved down.
void TestVintageWorker::startWithoutANextCarStartsNoCarTwice()
{
    events().add(RaceTest::makeEvent(*m_open->race(), 2, Vek3Enum::QMAX_RUN_NUMBER, Vek3Enum::QSTART, 1,
                                     START_BIT_FLAG));
    impulse(TUBE1, 0);
    impulse(TUBE1, 3);
    QVERIFY2(!m_worker->row(0).bibNumber, qPrintable(rows()));
    QCOMPARE(m_worker->row(1).bibNumber, boost::optional<int>(1));
    const QStringList kept = stored().split(QLatin1Char(' '));
    QCOMPARE(kept.size(), 3);
    QCOMPARE(kept.at(1), QStringLiteral("1:0:-:1"));
    QVERIFY2(kept.at(2).endsWith(QStringLiteral(":-:32769")), qPrintable(kept.at(2)));
    // The next pass past the window moves nothing again.
    m_clock->jumpTo(m_t0 + 10 * SECOND);
    m_worker->periodic();
    QCOMPARE(m_worker->row(1).bibNumber, boost::optional<int>(1));
    QVERIFY(!m_worker->row(2).bibNumber);
}

void TestVintageWorker::carPastItsLongestRunningTimeDoesNotArrive()
{
    RunningRace::ReferenceData window;
    window.Time = 500 * SECOND;
    window.UpperGap = 100;
    m_open->race()->referenceData.insert(Vek3Enum::QSTOP, window);
    m_worker->maxRunningTime = m_worker->longestRunningTime();
    QCOMPARE(m_worker->maxRunningTime.load(), qint64(30000000));
    impulse(TUBE1, 0);
    m_clock->jumpTo(m_t0 + 599 * SECOND);
    m_worker->periodic();
    QVERIFY(stored().endsWith(QStringLiteral("1:0:-:1")));
    m_clock->jumpTo(m_t0 + 650 * SECOND);
    m_worker->periodic();
    const EventPtr dnf = events().get(events().rowCount() - 1);
    QCOMPARE(dnf->getLogicalChannel(), qint64(Vek3Enum::QSTOP));
    QVERIFY(dnf->getFlag() & NA_FLAG);
    QCOMPARE(*dnf->getTicks(), m_t0 + 600 * SECOND);
}

// A new race: row 0 holds bib 1 in run 1, stored as the rows and as the
// current bib, and shown waiting on both board groups.
void TestVintageWorker::newRaceWaitsWithBibOneInRowZero()
{
    QSignalSpy trial(m_worker.get(), &VintageCarsTrainingThread::currentTrialChanged);
    QSignalSpy commands(m_open->race()->displayboard.load(), &RunningDisplayboard::commandPut);
    m_worker->initNewRace();
    // Both board groups show car 1 waiting for run 1 (code 37).
    QStringList waiting;
    for (const QList<QVariant> &command : qAsConst(commands)) {
        if (command.at(1).toInt() == 37)
            waiting << QStringLiteral("%1:%2:%3").arg(command.at(0).toInt()).arg(command.at(2).toInt())
                           .arg(command.at(3).toInt());
    }
    QCOMPARE(waiting, (QStringList{QStringLiteral("0:1:1"), QStringLiteral("1:1:1")}));
    QCOMPARE(rows(), QStringLiteral("1/1"));
    RunningRace &race = *m_open->race();
    const QVariant id = race.getIdRace();
    QCOMPARE(race.loadUIntValue(id, QStringLiteral("BibNumberRow0"), 9), 1u);
    QCOMPARE(race.loadUIntValue(id, QStringLiteral("RunRow0"), 9), 1u);
    QCOMPARE(race.loadUIntValue(id, QStringLiteral("BibNumberRow59"), 9), 0u);
    QCOMPARE(race.loadUIntValue(id, QStringLiteral("CurrentBibNumber"), 9), 1u);
    QVERIFY(trial.contains(QVariantList{0, QStringLiteral("1")}));
}

// A car only started: one trial entry, trial 1 with its reference time from
// the tube sequence; lap data and deviations empty.
void TestVintageWorker::startedCarShowsTrialOne()
{
    QSignalSpy laps(m_worker.get(), &VintageCarsTrainingThread::lapsChanged);
    QSignalSpy deviation(m_worker.get(), &VintageCarsTrainingThread::avgDevChanged);
    impulse(TUBE1, 0);
    m_worker->refreshRow(0, false);
    QVERIFY(!laps.isEmpty());
    const QVariantList shown = laps.last().at(1).toList();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).toMap().value(QStringLiteral("Lap")).toString(), QStringLiteral("1"));
    QCOMPARE(shown.at(0).toMap().value(QStringLiteral("ReferenceTime")).toString(), QStringLiteral("20.00"));
    QVERIFY(shown.at(0).toMap().value(QStringLiteral("Time")).toString().isEmpty());
    QCOMPARE(deviation.last().at(1).toString(), QString());
}

// The older car laps while a younger one runs below it: printed and sent,
// but no passage (code 128) on the board.
void TestVintageWorker::lapOffTheLowestRowPutsNoPassageOnTheBoard()
{
    impulse(TUBE1, 0);
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    m_worker->periodic();
    impulse(TUBE1, 10);
    // Car 2 (row 0) laps first: it is not the lowest row.
    QSignalSpy commands(m_open->race()->displayboard.load(), &RunningDisplayboard::commandPut);
    QSignalSpy printed(m_open->race()->printer, &Printer::eventPrinted);
    impulse(TUBE2, 25, 2);
    QCOMPARE(rows(), QStringLiteral("2/16 1/8"));
    QVERIFY(!printed.isEmpty());
    for (const QList<QVariant> &command : qAsConst(commands))
        QVERIFY2(command.at(1).toInt() != 128, "a passage went to the board");
}

// DNS of the waiting car after a yes (refused while it runs), DSQ only of a
// finished run after a yes.
void TestVintageWorker::declarations()
{
    RaceTest::AnsweringBox box;
    box.answer = [](const QString &) { return int(Qt::Key_F2); };
    m_open->app().messageBox().setMessageBox(&box);
    m_worker->doDeclareDNS();
    QCOMPARE(box.questions.size(), 1);
    QVERIFY(box.questions.at(0).startsWith(QStringLiteral("Declare 1 DNS\n")));
    QCOMPARE(stored(), QStringLiteral("1:0:-:129"));
    QVERIFY(m_worker->row(0).bibNumber != 1);

    impulse(TUBE1, 0);
    m_worker->doDeclareDNS();
    QCOMPARE(box.questions.size(), 1);

    const int car = *m_worker->row(0).bibNumber;
    m_worker->doDeclareDSQ(0, 0, 0);
    QCOMPARE(box.questions.size(), 1);
    impulse(TUBE2, 21);
    impulse(TUBE3, 52);
    m_worker->doDeclareDSQ(-1, car, 1);
    QVERIFY(box.questions.last().startsWith(QStringLiteral("Declare %1 DSQ\n").arg(car)));
    QVERIFY(events().get(events().rowCount() - 1)->getFlag() & SQ_FLAG);
    m_open->app().messageBox().setMessageBox(nullptr);
}

// Three trials, a car past two of them: both trials with their times, then
// the pending third with only its reference; a split reference shows the
// time since the start.
void TestVintageWorker::trialsAfterTwoLaps_data()
{
    QTest::addColumn<int>("referenceType");
    QTest::addColumn<QString>("secondTime");
    QTest::newRow("lap references: the trial alone") << int(Vek3Enum::TEMPO_DI_RIFERIMENTO_LAP) << "31.00";
    QTest::newRow("split references: since the start") << int(Vek3Enum::TEMPO_DI_RIFERIMENTO_SPLIT) << "52.00";
}

void TestVintageWorker::trialsAfterTwoLaps()
{
    QFETCH(int, referenceType);
    QFETCH(QString, secondTime);
    program().setListTubesSequence(
        {QVariantList{1, 2, 20 * SECOND}, QVariantList{2, 3, 30 * SECOND}, QVariantList{3, 4, 40 * SECOND}});
    m_open->race()->setReferenceTimeType(Vek3Enum::ReferenceTimeType(referenceType));
    QSignalSpy laps(m_worker.get(), &VintageCarsTrainingThread::lapsChanged);
    impulse(TUBE1, 0);
    impulse(TUBE2, 21);
    impulse(TUBE3, 52);
    const QVariantList shown = laps.last().at(1).toList();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0).toMap().value(QStringLiteral("Time")).toString(), QStringLiteral("21.00"));
    QCOMPARE(shown.at(1).toMap().value(QStringLiteral("Time")).toString(), secondTime);
    const QVariantMap pending = shown.at(2).toMap();
    QCOMPARE(pending.value(QStringLiteral("Lap")).toString(), QStringLiteral("3"));
    QCOMPARE(pending.value(QStringLiteral("ReferenceTime")).toString(), QStringLiteral("40.00"));
    QVERIFY(pending.value(QStringLiteral("Time")).toString().isEmpty());
    m_open->race()->setReferenceTimeType(Vek3Enum::TEMPO_DI_RIFERIMENTO_LAP);
}

// The rows rebuilt from the stored rows and the race's events. Events are
// "bib:channel:seconds ago[:flags]"; stored rows "row:bib:run".
void TestVintageWorker::reloadRebuildsTheRows_data()
{
    QTest::addColumn<QStringList>("seeded");
    QTest::addColumn<QStringList>("storedRows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no events: bib 1 waits") << QStringList() << QStringList() << "1/1";
    QTest::newRow("two cars running, one stored: the other takes the first free row")
        << QStringList{"4:0:60", "5:0:30"} << QStringList{"1:4:1"} << "5/8 4/8";
    QTest::newRow("a lap 2 s old is shown, one 4 s old runs")
        << QStringList{"4:0:60", "4:1:2", "5:0:50", "5:1:4"} << QStringList{"0:5:1", "1:4:1"} << "5/8 4/16";
    QTest::newRow("did not arrive; finished") << QStringList{"4:0:60", "4:65535:10:NA", "5:0:50", "5:65535:5"}
                                              << QStringList{"0:5:1", "1:4:1"} << "5/96 4/256";
    QTest::newRow("a stored bib with run 0 is no car") << QStringList{"4:0:60"} << QStringList{"3:12:0"} << "4/8";
}

void TestVintageWorker::reloadRebuildsTheRows()
{
    QFETCH(QStringList, seeded);
    QFETCH(QStringList, storedRows);
    QFETCH(QString, expected);
    RunningRace &race = *m_open->race();
    m_clock->jumpTo(m_t0 + 100 * SECOND);
    for (const QString &text : seeded) {
        const QStringList part = text.split(QLatin1Char(':'));
        const qint64 channel = part.at(1).toLongLong();
        qint64 flags = channel == 0 ? START_BIT_FLAG : (channel == Vek3Enum::QSTOP ? STOP_BIT_FLAG : LAP_BIT_FLAG);
        if (part.value(3) == QLatin1String("NA"))
            flags |= NA_FLAG;
        QVERIFY(events().add(RaceTest::makeEvent(race, part.at(0).toLongLong(), 1, channel,
                                                 m_clock->now() - part.at(2).toLongLong() * SECOND, flags)));
    }
    for (int r = 0; r < VintageCarsTrainingThread::ROW_COUNT; ++r) {
        race.saveValue(QStringLiteral("BibNumberRow%1").arg(r), QStringLiteral("0"));
        race.saveValue(QStringLiteral("RunRow%1").arg(r), QStringLiteral("0"));
    }
    for (const QString &text : storedRows) {
        const QStringList part = text.split(QLatin1Char(':'));
        race.saveValue(QStringLiteral("BibNumberRow") + part.at(0), part.at(1));
        race.saveValue(QStringLiteral("RunRow") + part.at(0), part.at(2));
    }
    m_worker->reloadSettings();
    QCOMPARE(rows(), expected);
}

// Car 1 started, car 2 waiting in row 0 (free), car 1 on row 1.
void TestVintageWorker::annulments_data()
{
    QTest::addColumn<QString>("course");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("rowsAfter");
    QTest::addColumn<qint64>("lastChannel");
    QTest::newRow("the finish after a lap: the lap again, running") << "finished" << 1 << "2/1 1/8" << qint64(1);
    QTest::newRow("the lap: the start again, running") << "lapped" << 1 << "2/1 1/8" << qint64(Vek3Enum::QSTART);
    QTest::newRow("row 1's start with row 0 free: the car waits in row 0 again") << "started" << 1 << "1/1"
                                                                                 << qint64(-1);
    QTest::newRow("a row without start: nothing") << "started" << 0 << "2/1 1/8" << qint64(-1);
}

void TestVintageWorker::annulments()
{
    QFETCH(QString, course);
    QFETCH(int, row);
    QFETCH(QString, rowsAfter);
    QFETCH(qint64, lastChannel);
    impulse(TUBE1, 0);
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    m_worker->periodic();
    if (course != QLatin1String("started"))
        impulse(TUBE2, 21);
    if (course == QLatin1String("finished"))
        impulse(TUBE3, 52);
    const QString before = stored();
    QSignalSpy reset(&program(), &PrgVintageCarsTraining::resetAfterDeclare);
    m_worker->onDeclareAnnul(row);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(rows(), rowsAfter);
    if (row == 0) {
        QCOMPARE(stored(), before);
        return;
    }
    // The annulled passage is kept, marked.
    QVERIFY(events().get(events().rowCount() - 1)->getFlag() & ANN_FLAG);
    const VintageCarsTrainingThread::Row after = m_worker->row(lastChannel < 0 ? 0 : 1);
    if (lastChannel < 0) {
        QVERIFY(!after.startEvent && !after.lastEvent);
    } else {
        QVERIFY(after.lastEvent);
        QCOMPARE(after.lastEvent->getLogicalChannel(), lastChannel);
    }
}

// F6 is refused while a car runs, ignored while the page selects a row, and
// otherwise switches the forerunner mode and clears rows 1 up.
void TestVintageWorker::forerunnerKey()
{
    RunningRace &race = *m_open->race();
    const bool was = race.isForerunnerEnabled();
    impulse(TUBE1, 0);
    m_worker->onKeyPressed(Qt::Key_F6, 0);
    QCOMPARE(race.isForerunnerEnabled(), was);
    impulse(TUBE2, 21);
    impulse(TUBE3, 52);
    QCOMPARE(m_worker->row(1).status, 96);
    program().currentUiStatus = VTEnum::STATUS_SELECT_DNF;
    m_worker->onKeyPressed(Qt::Key_F6, 0);
    QCOMPARE(race.isForerunnerEnabled(), was);
    program().currentUiStatus = VTEnum::STATUS_DEFAULT;
    m_worker->onKeyPressed(Qt::Key_F5, 0);
    QCOMPARE(race.isForerunnerEnabled(), was);
    m_worker->onKeyPressed(Qt::Key_F6, Qt::ShiftModifier);
    QCOMPARE(race.isForerunnerEnabled(), !was);
    QCOMPARE(m_worker->row(0).bibNumber, boost::optional<int>(2));
    QVERIFY(!m_worker->row(1).bibNumber);
}

// A row given another bib takes the car's passages with it (annulled ones
// stay); the row shows and stores the new car.
void TestVintageWorker::changedAthleteTakesItsPassages()
{
    impulse(TUBE1, 0);
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    m_worker->periodic();
    impulse(TUBE2, 21);
    m_worker->onDeclareAnnul(1);
    m_worker->changeRowAthlete(1, 7, 1);
    QCOMPARE(rows(), QStringLiteral("2/1 7/8"));
    const QStringList kept = stored().split(QLatin1Char(' '));
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept.at(0), QStringLiteral("7:0:-:1"));
    QVERIFY2(kept.at(1).startsWith(QStringLiteral("1:1:1:")), qPrintable(kept.at(1)));
    QCOMPARE(m_open->race()->loadUIntValue(m_open->race()->getIdRace(), QStringLiteral("BibNumberRow1"), 0), 7u);
    QVERIFY_EXCEPTION_THROWN(m_worker->changeRowAthlete(5, 8, 1), std::exception);
}

// The bib field of row 1 (car 1) focused: the page's status shows the edit
// while the key control waits; Enter takes the typed bib, Escape and an
// empty field change nothing; the status is back to default either way.
void TestVintageWorker::bibTypedIntoTheField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("rowsAfter");
    QTest::newRow("Enter") << "5" << int(Qt::Key_Return) << "2/1 5/8";
    QTest::newRow("Escape") << "5" << int(Qt::Key_Escape) << "2/1 1/8";
    QTest::newRow("the same bib") << "1" << int(Qt::Key_Return) << "2/1 1/8";
}

void TestVintageWorker::bibTypedIntoTheField()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, rowsAfter);
    impulse(TUBE1, 0);
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    m_worker->periodic();
    QObject field;
    field.setProperty("displayText", typed);
    VintageCarsTrainingThread *worker = m_worker.get();
    AppTest::Asker<bool> entry([worker, &field] {
        worker->onBibNumberCheckFocus(1, QVariant::fromValue(&field));
        return true;
    });
    QTRY_VERIFY(m_worker->keyControl().isWaitingForKey());
    QCOMPARE(program().currentUiStatus.load(), int(VTEnum::STATUS_EDIT_BIB_NUMBER));
    m_worker->keyControl().onKeyPressed(key, 0);
    QVERIFY(entry.waitDone());
    QCOMPARE(program().currentUiStatus.load(), int(VTEnum::STATUS_DEFAULT));
    QCOMPARE(rows(), rowsAfter);
}

// Car 1 started and moved to row 1, car 2 waiting in row 0; a bib or run
// typed for a row: "bib/status" of the rows, the stored "bib:channel" of the
// first event and the message after it.
void TestVintageWorker::typedBibAndRun_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("typed");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("rowsAfter");
    QTest::addColumn<QString>("firstStored");
    QTest::addColumn<QString>("message");
    QTest::newRow("bib unchanged") << "bib" << 1 << 1 << false << "2/1 1/8" << "1:0" << "";
    QTest::newRow("bib without further run") << "bib" << 1 << 9 << false << "2/1 1/8" << "1:0" << "No race available!";
    QTest::newRow("row 1 to the bib waiting in row 0: row 0 takes the next")
        << "bib" << 1 << 2 << true << "3/1 2/8" << "2:0" << "";
    QTest::newRow("row 0 to another bib") << "bib" << 0 << 5 << true << "5/1 1/8" << "1:0" << "";
    QTest::newRow("run unchanged") << "run" << 1 << 1 << false << "2/1 1/8" << "1:0" << "";
    QTest::newRow("run with an annulled start") << "run" << 1 << 2 << false << "2/1 1/8" << "1:0"
                                                << "ATTENTION: competitor n.1 run 2 already started";
    QTest::newRow("run free") << "run" << 1 << 3 << true << "2/1 1/8" << "1:0" << "";
}

void TestVintageWorker::typedBibAndRun()
{
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(int, typed);
    QFETCH(bool, changed);
    QFETCH(QString, rowsAfter);
    QFETCH(QString, firstStored);
    QFETCH(QString, message);
    RunningRace &race = *m_open->race();
    // Bib 9 has no run left; bib 1 has an annulled start in run 2.
    QVERIFY(events().add(RaceTest::makeEvent(race, 9, Vek3Enum::QMAX_RUN_NUMBER, Vek3Enum::QSTART, 1, START_BIT_FLAG)));
    QVERIFY(events().add(RaceTest::makeEvent(race, 1, 2, Vek3Enum::QSTART, 2, START_BIT_FLAG | ANN_FLAG)));
    impulse(TUBE1, 0);
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    m_worker->periodic();
    QCOMPARE(rows(), QStringLiteral("2/1 1/8"));
    QStringList messages;
    QObject context;
    QObject::connect(&m_open->app().infoBarMessage(), &InfoBarMessage::showInfoMessage, &context,
                     [&messages](const QString &text) { messages << text; });
    const bool done = field == QLatin1String("bib") ? m_worker->giveRowBibNumber(row, typed)
                                                    : m_worker->giveRowRun(row, typed);
    QCOMPARE(done, changed);
    QCOMPARE(rows(), rowsAfter);
    EventPtr first;
    for (int i = 0; i < events().rowCount() && !first; ++i) {
        if (events().get(i)->getTicks() == m_t0)
            first = events().get(i);
    }
    QVERIFY(first);
    QCOMPARE(QStringLiteral("%1:%2").arg(first->getBibNumber()).arg(first->getLogicalChannel()), firstStored);
    if (field == QLatin1String("run") && changed)
        QCOMPARE(first->getRun(), qint64(typed));
    QCOMPARE(messages.join(QLatin1Char('|')), message);
    if (row == 0 && changed)
        QCOMPARE(race.loadUIntValue(race.getIdRace(), QStringLiteral("CurrentBibNumber"), 0), uint(typed));
}

// The finish time retyped: refused while car 1 runs (no entry opens); once
// it finished, the time of day typed through the events model's correction
// becomes the finish, marked typed, with the page's status back to default.
void TestVintageWorker::typedFinishTime()
{
    impulse(TUBE1, 0);
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    m_worker->periodic();
    impulse(TUBE2, 21);
    QSignalSpy status(&program(), &PrgVintageCarsTraining::currentUIStatusChanged);
    m_worker->onTimeCheckFocus(1, QVariant::fromValue(static_cast<QObject *>(nullptr)));
    QCOMPARE(status.size(), 0);
    QVERIFY(!m_worker->keyControl().isBusy());
    impulse(TUBE3, 52);
    QCOMPARE(rows(), QStringLiteral("2/1 1/96"));
    const EventPtr finish = m_worker->row(1).lastEvent;
    QCOMPARE(finish->getLogicalChannel(), qint64(Vek3Enum::QSTOP));
    QObject field;
    field.setProperty("displayText", QTime(10, 0, 50).toString(QStringLiteral("HH:mm:ss.zzz")).left(11));
    VintageCarsTrainingThread *worker = m_worker.get();
    AppTest::Asker<bool> entry([worker, &field] {
        worker->onTimeCheckFocus(1, QVariant::fromValue(&field));
        return true;
    });
    QTRY_VERIFY(m_worker->keyControl().isWaitingForKey());
    QCOMPARE(program().currentUiStatus.load(), int(VTEnum::STATUS_EDIT_TIME));
    m_worker->keyControl().onKeyPressed(Qt::Key_Return, 0);
    QVERIFY(entry.waitDone());
    QCOMPARE(program().currentUiStatus.load(), int(VTEnum::STATUS_DEFAULT));
    EventPtr stop;
    for (int i = 0; i < events().rowCount(); ++i) {
        const EventPtr each = events().get(i);
        if (each->getLogicalChannel() == Vek3Enum::QSTOP && !(each->getFlag() & ANN_FLAG))
            stop = each;
    }
    QVERIFY(stop);
    QCOMPARE(*stop->getTicks() - m_t0, 50 * SECOND);
    QVERIFY(stop->getFlag() & KEYB_FLAG);
}

template struct DravoTest::Registration<TestVintageWorker>;

#include "tst_vintageworker.moc"
