// A vintage-car race timed end to end: the timing page loaded (offscreen),
// its worker running on its thread, two cars over three tubes on the event
// generator's keys with the clock stepped: what is stored, how the rows move
// and what the rows show, what a partner of the serial hub reads on loopback,
// what the printer and the boards get.

#include "testmain.h"

#include "boxdriver.h"
#include "eventrecorder.h"
#include "hubclient.h"
#include "openrace.h"
#include "serialpartner.h"
#include "testpage.h"
#include "watchdog.h"

#include "app/application.h"
#include "entities/event.h"
#include "entities/vek3enum.h"
#include "entities/vtenum.h"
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
    void closingEndsAnOpenQuestion();

private:
    void press(qint64 ticks, int type);
    QString rows() const;
    EventPtr storedOn(qint64 channel, qint64 bib);
    PrgVintageCarsTraining &program() { return *m_open->race()->prgVintageCarsTraining; }
    EventsListModelEx &events() { return *m_open->race()->eventsModel; }

    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<EventRecorder> m_recorder;
    std::unique_ptr<SerialPartner> m_partner;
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
    // Deviations counted in seconds and kept to the hundredth (the intake
    // keeps hundredths), so an average of 2.345 reaches the row.
    race.setPrecisionReferenceTime(Vek3Enum::POINT_PRECISION_UNIT);
    race.setPointPrecision(Vek3Enum::POINT_PRECISION_CEN);
    m_recorder = std::make_unique<EventRecorder>(m_open->app(), race.displayboard.load());
    m_partner = std::make_unique<SerialPartner>(*m_open->app().serial());
    QVERIFY(m_partner->isConnected());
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
    m_partner.reset();
    m_recorder.reset();
    if (m_open && m_open->race() && m_open->race()->prgVintageCarsTraining)
        program().closeThreads();
    m_page.reset();
    m_open.reset();
    m_clock.reset();
}

void TestVintageLine::press(qint64 ticks, int type)
{
    m_clock->jumpTo(m_t0 + ticks);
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
// starts; tube 2 laps car 1 (the older) 2.34 s over its 20 s reference,
// tube 3 finishes it 2.35 s over its 30 s one.
void TestVintageLine::twoCarsOverThreeTubes()
{
    constexpr qint64 HUNDREDTH = SECOND / 100;
    // The rows' texts as the page gets them, through the program.
    QSignalSpy laps(&program(), &PrgVintageCarsTraining::lapsChanged);
    QSignalSpy deviations(&program(), &PrgVintageCarsTraining::avgDevChanged);
    QSignalSpy sums(&program(), &PrgVintageCarsTraining::sumDevChanged);
    press(0, EventGenerator::EVT_GEN_TYPE_START_LINE);
    QTRY_COMPARE(rows(), QStringLiteral("1/136"));
    m_clock->jumpTo(m_t0 + 7 * SECOND);
    QTRY_COMPARE(rows(), QStringLiteral("2/1 1/8"));
    press(10 * SECOND, EventGenerator::EVT_GEN_TYPE_START_LINE);
    QTRY_COMPARE(rows(), QStringLiteral("2/136 1/8"));
    // Past car 2's start window the rows roll down again: car 3 waits.
    const qint64 lapAt = 20 * SECOND + 234 * HUNDREDTH;
    press(lapAt, EventGenerator::EVT_GEN_TYPE_LAP_LINE);
    QTRY_COMPARE(rows(), QStringLiteral("3/1 2/8 1/16"));
    const qint64 finishAt = lapAt + 30 * SECOND + 235 * HUNDREDTH;
    press(finishAt, EventGenerator::EVT_GEN_TYPE_STOP_LINE);
    QTRY_COMPARE(rows(), QStringLiteral("3/1 2/8 1/96"));

    QTRY_VERIFY(storedOn(Vek3Enum::QSTOP, 1));
    const EventPtr start = storedOn(Vek3Enum::QSTART, 1);
    const EventPtr lap = storedOn(1, 1);
    const EventPtr finish = storedOn(Vek3Enum::QSTOP, 1);
    QVERIFY(start && lap && finish);
    QCOMPARE(lap->getAux().value_or(0), qint64(1));
    QCOMPARE(finish->getAux().value_or(0), qint64(2));
    QCOMPARE(*finish->getTicks() - *start->getTicks(), finishAt);

    // Car 1's row: both trials with their deviations; the average of 2.34
    // and 2.35 shown to one decimal, the sum as it is.
    // The row's texts reach the program queued, after the rows moved.
    const auto shownLaps = [&laps] {
        QVariantList last;
        for (const QList<QVariant> &signal : qAsConst(laps)) {
            if (signal.at(0).toInt() == 2)
                last = signal.at(1).toList();
        }
        return last;
    };
    QTRY_VERIFY(shownLaps().size() == 2 && !shownLaps().at(1).toMap().value(QStringLiteral("Time")).toString().isEmpty());
    const QVariantList shown = shownLaps();
    QCOMPARE(shown.at(0).toMap().value(QStringLiteral("Time")).toString(), QStringLiteral("22.34"));
    QCOMPARE(shown.at(0).toMap().value(QStringLiteral("EventPenalty")).toString(), QStringLiteral("+2.34"));
    QCOMPARE(shown.at(1).toMap().value(QStringLiteral("Time")).toString(), QStringLiteral("32.35"));
    QCOMPARE(shown.at(1).toMap().value(QStringLiteral("EventPenalty")).toString(), QStringLiteral("+2.35"));
    const auto lastFor = [](const QSignalSpy &spy, int index) {
        QString text;
        for (const QList<QVariant> &signal : spy) {
            if (signal.at(0).toInt() == index)
                text = signal.at(1).toString();
        }
        return text;
    };
    QTRY_COMPARE(lastFor(deviations, 2), QStringLiteral("2.3"));
    QTRY_COMPARE(lastFor(sums, 2), QStringLiteral("4.69"));

    // A partner of the hub hears both starts, and car 1's lap and finish
    // each with its time record after it (22.34 s and 54.69 s).
    const auto heard = [this] { return DravoTest::hubEventRecords(m_partner->records().join("\n") + "\n"); };
    const QStringList expected{QStringLiteral("00001:0"), QStringLiteral("00002:0"), QStringLiteral("00001:0"),
                               QStringLiteral("00001:1"), QStringLiteral("00001:0"), QStringLiteral("00001:1")};
    QVERIFY2(m_partner->waitForRecords([&](const QList<QByteArray> &) { return heard().size() >= expected.size(); }),
             qPrintable(heard().join(QLatin1Char(' '))));
    QCOMPARE(heard(), expected);
    const QList<QByteArray> records = m_partner->records();
    QVERIFY2(records.at(2).contains("2234") && records.at(4).contains("5469"), records.join('|').constData());

    // Printed with its trial printout, and shown on the board.
    QTRY_VERIFY(m_recorder->printedText().contains(QStringLiteral("# TR 2")));
    const QString board = m_recorder->boardCommands().join(QLatin1Char(' '));
    QVERIFY2(board.contains(QStringLiteral("512:1")), qPrintable(board));
    QVERIFY2(board.contains(QStringLiteral("128:1")), qPrintable(board));

    // Delete on car 1's row annuls its finish: the row runs again, its lap
    // shown; the page's selection ends.
    QSignalSpy reset(&program(), &PrgVintageCarsTraining::resetAfterDeclare);
    QList<int> states;
    connect(&program(), &PrgVintageCarsTraining::currentUIStatusChanged, this,
            [this, &states] { states << program().currentUiStatus.load(); });
    QVERIFY(QMetaObject::invokeMethod(m_page->root(), "focusRow", Q_ARG(QVariant, 2)));
    QTest::keyClick(m_open->app().getMainWindow(), Qt::Key_Delete);
    QTRY_VERIFY(finish->getFlag() & ANN_FLAG);
    QTRY_COMPARE(rows(), QStringLiteral("3/1 2/8 1/8"));
    QTRY_COMPARE(reset.size(), 1);
    QTRY_COMPARE(program().currentUiStatus.load(), int(VTEnum::STATUS_DEFAULT));
    QVERIFY(states.contains(int(VTEnum::STATUS_SELECT_ANNUL)));

    // B on row 0 hands its bib field to the worker's entry: 7 typed and
    // Enter give the waiting row car 7, and the row takes the keys again.
    QQuickWindow *window = m_open->app().getMainWindow();
    QVERIFY(QMetaObject::invokeMethod(m_page->root(), "focusRow", Q_ARG(QVariant, 0)));
    QTest::keyClick(window, Qt::Key_B);
    QTRY_COMPARE(program().currentUiStatus.load(), int(VTEnum::STATUS_EDIT_BIB_NUMBER));
    QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem()->parentItem()
                && window->activeFocusItem()->parentItem()->property("isEditActive").toBool());
    QCOMPARE(window->activeFocusItem()->parentItem()->objectName(), QStringLiteral("carBib0"));
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, Qt::Key_7);
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(rows(), QStringLiteral("7/1 2/8 1/8"));
    QTRY_COMPARE(program().currentUiStatus.load(), int(VTEnum::STATUS_DEFAULT));
    QTRY_COMPARE(window->activeFocusItem()->objectName(), QStringLiteral("vintageCarsRow0"));
}

// N on the page asks whether car 3 did not start; closing the race's
// program while the question is open ends the question as declined and the
// worker with it: nothing is stored.
void TestVintageLine::closingEndsAnOpenQuestion()
{
    AppTest::BoxDriver boxes(m_open->appFixture());
    const int before = events().rowCount();
    QVERIFY(QMetaObject::invokeMethod(m_page->root(), "focusRow", Q_ARG(QVariant, 0)));
    QTest::keyClick(m_open->app().getMainWindow(), Qt::Key_N);
    QVERIFY(boxes.waitForOpenBox());
    const DravoTest::Watchdog watchdog(std::chrono::seconds(30), "closing a race while its worker asks");
    program().closeThreads();
    QVERIFY(!program().worker);
    QCOMPARE(events().rowCount(), before);
    QTRY_VERIFY(!boxes.openBox());
}

template struct DravoTest::Registration<TestVintageLine>;

#include "tst_vintageline.moc"
