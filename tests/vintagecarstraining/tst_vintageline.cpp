// A vintage-car race timed end to end: the timing page loaded (offscreen),
// its worker running on its thread, two cars over three tubes on the event
// generator's keys with the clock stepped: what is stored, how the rows move
// and what the rows show, the serial outputs, the printer and the boards get.

#include "testmain.h"

#include "eventrecorder.h"
#include "openrace.h"
#include "testpage.h"

#include "app/application.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "models/eventflagbits.h"
#include "models/eventslistmodelex.h"
#include "programs/vintagecarstraining/prgvintagecarstraining.h"
#include "programs/vintagecarstraining/vintagecarstrainingthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = VintageCarsTrainingThread::EventPtr;

namespace {

constexpr qint64 SECOND = 50000;
const QByteArray PAGE =
    "import QtQuick 2.15\nimport \"qrc:/prgs/PrgVintageCarsTraining\"\nPrgVintageCarsTraining {}\n";

} // namespace

class TestVintageLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void twoCarsOverThreeTubes();

private:
    void press(int second, int type);
    QString rows() const;
    EventPtr storedOn(qint64 channel, qint64 bib);
    PrgVintageCarsTraining &program() { return *m_open->race()->prgVintageCarsTraining; }
    EventsListModelEx &events() { return *m_open->race()->eventsModel; }

    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<EventRecorder> m_recorder;
    std::unique_ptr<AppTest::TestPage> m_page;
    qint64 m_t0 = 0;
};

void TestVintageLine::initTestCase()
{
    m_clock = std::make_unique<SteppedTickClock>(QDateTime(QDate::currentDate(), QTime(10, 0)));
    m_t0 = m_clock->now();
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("VT_RA"));
    m_open->app().startWorkers();
    RunningRace &race = *m_open->race();
    // Tubes 1, 2 and 3 on the start, lap and stop lines.
    race.physic2logic.insert(Vek3Enum::QSTART_LINE, 2);
    race.physic2logic.insert(Vek3Enum::QLAP_LINE, 4);
    race.physic2logic.insert(Vek3Enum::QSTOP_LINE, 6);
    program().setListTubesSequence({QVariantList{1, 2, 20 * SECOND}, QVariantList{2, 3, 30 * SECOND}});
    for (const auto &reference : {std::make_pair(1, 20), std::make_pair(2, 30)}) {
        RunningRace::ReferenceData data;
        data.Time = reference.second * SECOND;
        race.referenceData.insert(reference.first, data);
    }
    m_recorder = std::make_unique<EventRecorder>(m_open->app(), race.displayboard.load());
    QQuickWindow *window = m_open->app().getMainWindow();
    QVERIFY(window);
    m_page = std::make_unique<AppTest::TestPage>(m_open->engine(), window->contentItem(), PAGE);
    QVERIFY(m_page->root());
    QVERIFY(program().worker);
    QVERIFY(QMetaObject::invokeMethod(&program(), "init", Q_ARG(QObject *, static_cast<QObject *>(m_page->root()))));
    QTRY_COMPARE(rows(), QStringLiteral("1/1"));
}

void TestVintageLine::cleanupTestCase()
{
    m_recorder.reset();
    if (m_open && m_open->race() && m_open->race()->prgVintageCarsTraining)
        program().closeThreads();
    m_page.reset();
    m_open.reset();
    m_clock.reset();
}

void TestVintageLine::press(int second, int type)
{
    m_clock->jumpTo(m_t0 + second * SECOND);
    m_open->app().eventGenerator()->generateEvent(type, true);
    m_open->app().eventGenerator()->generateEvent(type, false);
}

QString TestVintageLine::rows() const
{
    VintageCarsTrainingThread *worker = m_open->race()->prgVintageCarsTraining->worker;
    if (!worker)
        return QString();
    int last = 0;
    for (int r = 0; r < VintageCarsTrainingThread::ROW_COUNT; ++r) {
        if (worker->row(r).bibNumber)
            last = r;
    }
    QStringList shown;
    for (int r = 0; r <= last; ++r) {
        const VintageCarsTrainingThread::Row row = worker->row(r);
        shown << QStringLiteral("%1/%2").arg(row.bibNumber ? QString::number(*row.bibNumber) : QStringLiteral("-"))
                     .arg(row.status);
    }
    return shown.join(QLatin1Char(' '));
}

EventPtr TestVintageLine::storedOn(qint64 channel, qint64 bib)
{
    for (int i = events().rowCount() - 1; i >= 0; --i) {
        const EventPtr event = events().get(i);
        if (event && event->getLogicalChannel() == channel && event->getBibNumber() == bib)
            return event;
    }
    return EventPtr();
}

// Car 1 starts on tube 1 and rolls down after its start window; car 2
// starts; tube 2 laps car 1 (the older) 21 s after its start, tube 3
// finishes it 31 s later: one second over each reference.
void TestVintageLine::twoCarsOverThreeTubes()
{
    // The rows' texts as the page gets them, through the program.
    QSignalSpy laps(&program(), &PrgVintageCarsTraining::lapsChanged);
    QSignalSpy deviations(&program(), &PrgVintageCarsTraining::avgDevChanged);
    press(0, EventGenerator::EVT_GEN_TYPE_START_LINE);
    QTRY_COMPARE(rows(), QStringLiteral("1/136"));
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    QTRY_COMPARE(rows(), QStringLiteral("2/1 1/8"));
    press(10, EventGenerator::EVT_GEN_TYPE_START_LINE);
    QTRY_COMPARE(rows(), QStringLiteral("2/136 1/8"));
    // Past car 2's start window the rows roll down again: car 3 waits.
    press(21, EventGenerator::EVT_GEN_TYPE_LAP_LINE);
    QTRY_COMPARE(rows(), QStringLiteral("3/1 2/8 1/16"));
    press(52, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    QTRY_COMPARE(rows(), QStringLiteral("3/1 2/8 1/96"));

    QTRY_VERIFY(storedOn(Vek3Enum::QSTOP, 1));
    const EventPtr start = storedOn(Vek3Enum::QSTART, 1);
    const EventPtr lap = storedOn(1, 1);
    const EventPtr finish = storedOn(Vek3Enum::QSTOP, 1);
    QVERIFY(start && lap && finish);
    QCOMPARE(lap->getAux().value_or(0), qint64(1));
    QCOMPARE(finish->getAux().value_or(0), qint64(2));
    QCOMPARE(*finish->getTicks() - *start->getTicks(), 52 * SECOND);

    // Car 1's row: both trials, a second over each (100 hundredths).
    QTRY_VERIFY(!laps.isEmpty());
    QVariantList shown;
    for (const QList<QVariant> &signal : qAsConst(laps)) {
        if (signal.at(0).toInt() == 2)
            shown = signal.at(1).toList();
    }
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).toMap().value(QStringLiteral("Time")).toString(), QStringLiteral("21.00"));
    QCOMPARE(shown.at(0).toMap().value(QStringLiteral("EventPenalty")).toString(), QStringLiteral("+100"));
    QCOMPARE(shown.at(1).toMap().value(QStringLiteral("Time")).toString(), QStringLiteral("31.00"));
    QString average;
    QTRY_VERIFY(!deviations.isEmpty());
    for (const QList<QVariant> &signal : qAsConst(deviations)) {
        if (signal.at(0).toInt() == 2)
            average = signal.at(1).toString();
    }
    QCOMPARE(average, QStringLiteral("100"));

    // Sent, printed with its trial printout, and shown on the board.
    QTRY_COMPARE(m_recorder->reasonsOf(start), QStringLiteral("0"));
    QTRY_COMPARE(m_recorder->reasonsOf(finish), QStringLiteral("0"));
    QTRY_VERIFY(m_recorder->printedText().contains(QStringLiteral("# TR 2")));
    const QString board = m_recorder->boardCommands().join(QLatin1Char(' '));
    QVERIFY2(board.contains(QStringLiteral("512:1")), qPrintable(board));
    QVERIFY2(board.contains(QStringLiteral("128:1")), qPrintable(board));
}

template struct DravoTest::Registration<TestVintageLine>;

#include "tst_vintageline.moc"
