// A vintage-car race timed end to end: the timing page loaded (offscreen),
// its worker running on its thread, two cars over three tubes on the event
// generator's keys with the clock stepped: what is stored, how the rows move
// and what the rows show, what a partner of the serial hub reads on loopback,
// what the printer and the boards get.

#include "testmain.h"

#include "boxdriver.h"
#include "hubclient.h"
#include "vintagerace.h"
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

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3::UI::EventBits;
using EventPtr = VintageCarsTrainingThread::EventPtr;
using VintageTest::SECOND;

class TestVintageLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void twoCarsOverThreeTubes();
    void closingEndsAnOpenQuestion();

private:
    void press(qint64 ticks, int type) { m_race->press(ticks, type); }
    QString rows() const { return m_race->rows(); }
    EventPtr storedOn(qint64 channel, qint64 bib) { return m_race->storedOn(channel, bib); }
    PrgVintageCarsTraining &program() { return m_race->program(); }
    EventsListModelEx &events() { return m_race->events(); }

    std::unique_ptr<VintageTest::VintageRace> m_race;
};

void TestVintageLine::initTestCase()
{
    m_race = std::make_unique<VintageTest::VintageRace>();
    QVERIFY(m_race->page());
    QVERIFY(m_race->partner().isConnected());
    QTRY_COMPARE(rows(), QStringLiteral("1/1"));
}

void TestVintageLine::cleanupTestCase()
{
    m_race.reset();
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
    m_race->at(7 * SECOND);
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
    const auto heard = [this] { return DravoTest::hubEventRecords(m_race->partner().records().join("\n") + "\n"); };
    const QStringList expected{QStringLiteral("00001:0"), QStringLiteral("00002:0"), QStringLiteral("00001:0"),
                               QStringLiteral("00001:1"), QStringLiteral("00001:0"), QStringLiteral("00001:1")};
    QVERIFY2(m_race->partner().waitForRecords(
                 [&](const QList<QByteArray> &) { return heard().size() >= expected.size(); }),
             qPrintable(heard().join(QLatin1Char(' '))));
    QCOMPARE(heard(), expected);
    const QList<QByteArray> records = m_race->partner().records();
    QVERIFY2(records.at(2).contains("2234") && records.at(4).contains("5469"), records.join('|').constData());

    // Printed with its trial printout, and shown on the board.
    QTRY_VERIFY(m_race->recorder().printedText().contains(QStringLiteral("# TR 2")));
    const QString board = m_race->recorder().boardCommands().join(QLatin1Char(' '));
    QVERIFY2(board.contains(QStringLiteral("512:1")), qPrintable(board));
    QVERIFY2(board.contains(QStringLiteral("128:1")), qPrintable(board));

    // Delete on car 1's row annuls its finish: the row runs again, its lap
    // shown; the page's selection ends.
    QSignalSpy reset(&program(), &PrgVintageCarsTraining::resetAfterDeclare);
    QList<int> states;
    connect(&program(), &PrgVintageCarsTraining::currentUIStatusChanged, this,
            [this, &states] { states << program().currentUiStatus.load(); });
    QVERIFY(QMetaObject::invokeMethod(m_race->page(), "focusRow", Q_ARG(QVariant, 2)));
    QTest::keyClick(m_race->open().app().getMainWindow(), Qt::Key_Delete);
    QTRY_VERIFY(finish->getFlag() & ANN_FLAG);
    QTRY_COMPARE(rows(), QStringLiteral("3/1 2/8 1/8"));
    QTRY_COMPARE(reset.size(), 1);
    QTRY_COMPARE(program().currentUiStatus.load(), int(VTEnum::STATUS_DEFAULT));
    QVERIFY(states.contains(int(VTEnum::STATUS_SELECT_ANNUL)));

    // B on row 0 hands its bib field to the worker's entry: 7 typed and
    // Enter give the waiting row car 7, and the row takes the keys again.
    QQuickWindow *window = m_race->open().app().getMainWindow();
    QVERIFY(QMetaObject::invokeMethod(m_race->page(), "focusRow", Q_ARG(QVariant, 0)));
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
    AppTest::BoxDriver boxes(m_race->open().appFixture());
    const int before = events().rowCount();
    QVERIFY(QMetaObject::invokeMethod(m_race->page(), "focusRow", Q_ARG(QVariant, 0)));
    QTest::keyClick(m_race->open().app().getMainWindow(), Qt::Key_N);
    QVERIFY(boxes.waitForOpenBox());
    const DravoTest::Watchdog watchdog(std::chrono::seconds(30), "closing a race while its worker asks");
    program().closeThreads();
    QVERIFY(!program().worker);
    QCOMPARE(events().rowCount(), before);
    QTRY_VERIFY(!boxes.openBox());
}

template struct DravoTest::Registration<TestVintageLine>;

#include "tst_vintageline.moc"
