// Bibs typed for the parallel-slalom tracks: which texts the program hands
// to the worker, the athlete chosen before a heat ("Number already used"),
// and the athlete replaced or exchanged during one. The worker runs no loop;
// its questions are answered on the window.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "slalomdesk.h"

#include "models/eventflagbits.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using SlalomTest::Desk;

namespace {

// Event times are counted in ticks, 50000 to the second, so T0 + SECOND is one second after the
// desk's base time.
constexpr qint64 SECOND = 50000;
constexpr qint64 T0 = SlalomTest::DESK_T0;
constexpr int NO_BIB = ParallelSlalomThread::NO_BIB;
using EventPtr = Entities::EntityPtr<Entities::Event>;

// The headers asked while ask runs on a thread of its own, each answered
// with the next key of answers.
template <class R>
QStringList answer(AppTest::BoxDriver &boxes, AppTest::Asker<R> &asker, const QList<int> &answers)
{
    // The call under test blocks until its box is answered, so it runs on the Asker's thread while
    // this one keeps the window alive and presses the keys.
    QStringList asked;
    // A QPointer turns null when its box is destroyed, so a later box at the same address is not
    // mistaken for the one already answered.
    QPointer<QQuickItem> last;
    for (const int key : answers) {
        // The box just answered may still be open when the next round begins, so only a box other
        // than last counts. When none comes in time the loop ends, and the shorter list fails the
        // caller's comparison.
        if (!QTest::qWaitFor([&] { return boxes.openBox() && boxes.openBox() != last; }))
            break;
        last = boxes.openBox();
        // Only the first line of the header is kept; whatever a question adds below it is not
        // compared.
        asked << last->property("headerText").toString().section(QLatin1Char('\n'), 0, 0);
        boxes.press(key);
    }
    // The result and the worker's fields may be read only after the call has ended, which can be
    // later than the last key press.
    asker.waitDone();
    return asked;
}

} // namespace

class TestParallelSlalomBibs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void cleanupTestCase() { m_shared.reset(); }

    void typedText_data();
    void typedText();
    void numberAlreadyUsed_data();
    void numberAlreadyUsed();
    void changeDuringAHeat_data();
    void changeDuringAHeat();

private:
    std::unique_ptr<RaceTest::SharedApplication> m_shared;
};

void TestParallelSlalomBibs::typedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    // The bib the worker holds afterwards. Refused rows expect 1, the bib the desk gives track 1
    // from the start.
    QTest::addColumn<int>("bib");

    QTest::newRow("a bib") << QStringLiteral("12") << true << 12;
    QTest::newRow("blanks around") << QStringLiteral(" 7 ") << true << 7;
    QTest::newRow("the highest") << QStringLiteral("59999") << true << 59999;
    QTest::newRow("empty clears") << QString() << true << NO_BIB;
    QTest::newRow("0 clears") << QStringLiteral("0") << true << NO_BIB;
    QTest::newRow("negative") << QStringLiteral("-5") << false << 1;
    QTest::newRow("too high") << QStringLiteral("70000") << false << 1;
    // The mark cannot be typed as if it were a bib; a track is cleared by an empty text or by 0.
    QTest::newRow("the no-bib mark") << QStringLiteral("64999") << false << 1;
    QTest::newRow("not a number") << QStringLiteral("12a") << false << 1;
}

// The program refuses what is no bib at once; the rest is taken on the
// worker's thread and the page hears the bib that holds.
void TestParallelSlalomBibs::typedText()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(int, bib);

    Desk desk;
    // The spy is connected before the text is handed over, so a change made at once is not missed.
    QSignalSpy shown(&desk.worker, &ParallelSlalomThread::bibNumber1Changed);
    QCOMPARE(desk.program.setBibNumber1(text), taken);
    if (taken) {
        DRAVO_TRY_VERIFY(!shown.isEmpty());
        // The signal carries text, and a cleared bib is shown as an empty one, not as the number
        // behind NO_BIB.
        QCOMPARE(shown.last().first().toString(), bib == NO_BIB ? QString() : QString::number(bib));
        // Clearing the bib also puts track 1 out of the heat by setting TRACK_R; a real bib leaves
        // both tracks in.
        QCOMPARE(desk.worker.outFlags.load(), bib == NO_BIB ? ParallelSlalomThread::TRACK_R : 0);
    } else {
        // That no signal comes cannot be waited for, so a change queued by mistake gets 20 ms to
        // show itself.
        QTest::qWait(20);
        QCOMPARE(shown.count(), 0);
    }
    QCOMPARE(desk.worker.bibNumber1.load(), bib);
}

void TestParallelSlalomBibs::numberAlreadyUsed_data()
{
    // One key for each box, in the order they open. The earlier event is annulled only when both
    // questions are answered yes.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("annulled");

    const QString used = QStringLiteral("Number already used");
    const QString deleted = QStringLiteral("Attention data will be deleted!");
    QTest::newRow("Continue, yes") << QList<int>{Qt::Key_F2, Qt::Key_F2} << QStringList{used, deleted} << true
                                   << true;
    // A no to the second question takes back the first yes: bib 1 stays and the earlier event is
    // not annulled.
    QTest::newRow("Continue, no") << QList<int>{Qt::Key_F2, Qt::Key_F3} << QStringList{used, deleted} << false
                                  << false;
    QTest::newRow("Modify") << QList<int>{Qt::Key_F3} << QStringList{used} << false << false;
    QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << QStringList{used} << false << false;
}

void TestParallelSlalomBibs::numberAlreadyUsed()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, asked);
    QFETCH(bool, taken);
    QFETCH(bool, annulled);

    Desk desk;
    AppTest::BoxDriver boxes(desk.open.fixture());
    // A start already stored for bib 5 is what makes the number used. It is the only event on the
    // desk, hence index 0 below.
    const EventPtr earlier = desk.race.eventsModel->storeEvent(
        5, RaceTest::makeEvent(desk.race, 0, 0, 0, T0), 1, ParallelSlalomThread::TRACK_R | EventBits::START_BIT_FLAG);
    QVERIFY(earlier);

    // setBibNumber1 is called on the worker itself, and its return value tells whether the bib was
    // taken.
    AppTest::Asker<bool> asker([&desk] { return desk.worker.setBibNumber1(QStringLiteral("5")); });
    QCOMPARE(answer(boxes, asker, keys), asked);
    QCOMPARE(asker.result(), taken);
    QCOMPARE(desk.worker.bibNumber1.load(), taken ? 5 : 1);
    EventPtr event;
    QVERIFY(desk.race.eventsModel->getEventAtIndex(0, event));
    QCOMPARE(bool(event->getFlag() & EventBits::ANN_FLAG), annulled);
    if (taken)
        QVERIFY(desk.recorder.printedText().contains(QStringLiteral("N5 RED")));
}

void TestParallelSlalomBibs::changeDuringAHeat_data()
{
    QTest::addColumn<QString>("text");
    // The same key answers every question of the row; it is not pressed at all where asked is
    // empty.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("bib1");
    QTest::addColumn<int>("bib2");
    // The bib expected on the stored start of track 1, which shows whether the events followed the
    // change.
    QTest::addColumn<int>("startBib1");

    QTest::newRow("the same bib") << QStringLiteral("1") << int(Qt::Key_F2) << QStringList{} << true << 1 << 2 << 1;
    QTest::newRow("another, refused") << QStringLiteral("9") << int(Qt::Key_F3)
                                      << QStringList{"Change bib number 1 to 9"} << false << 1 << 2 << 1;
    QTest::newRow("another") << QStringLiteral("9") << int(Qt::Key_F2) << QStringList{"Change bib number 1 to 9"}
                             << true << 9 << 2 << 9;
    // The other track's bib: the two athletes change tracks with their
    // events, without the "already exists" question.
    QTest::newRow("the other track's") << QStringLiteral("2") << int(Qt::Key_F2)
                                       << QStringList{"Change bib number 1 to 2"} << true << 2 << 1 << 2;
}

void TestParallelSlalomBibs::changeDuringAHeat()
{
    QFETCH(QString, text);
    // This local hides the helper of the same name, which is why the call below is written
    // ::answer.
    QFETCH(int, answer);
    QFETCH(QStringList, asked);
    QFETCH(bool, taken);
    QFETCH(int, bib1);
    QFETCH(int, bib2);
    QFETCH(int, startBib1);

    Desk desk;
    AppTest::BoxDriver boxes(desk.open.fixture());
    EventsListModelEx &events = *desk.race.eventsModel;
    const EventPtr start1 = events.storeEvent(1, RaceTest::makeEvent(desk.race, 0, 0, 0, T0), 1,
                                              ParallelSlalomThread::TRACK_R | EventBits::START_BIT_FLAG);
    const EventPtr start2 = events.storeEvent(2, RaceTest::makeEvent(desk.race, 0, 0, 0, T0 + SECOND), 1,
                                              ParallelSlalomThread::TRACK_B | EventBits::START_BIT_FLAG);
    QVERIFY(start1 && start2);
    // No loop runs to move the tracks on, so their states are set by hand. Running tracks make the
    // change one during a heat.
    desk.worker.status1 = PSEnum::RUNNING_STATE;
    desk.worker.status2 = PSEnum::RUNNING_STATE;

    AppTest::Asker<bool> asker([&desk, text] { return desk.worker.setBibNumber1(text); });
    // One key for each expected question: no key for the same bib, one for each of the other rows.
    QList<int> keys;
    for (int i = 0; i < asked.size(); ++i)
        keys << answer;
    QCOMPARE(::answer(boxes, asker, keys), asked);
    // A further question, such as the one about a bib that already exists, would still be open
    // here.
    QVERIFY(!boxes.openBox());
    QCOMPARE(asker.result(), taken);
    QCOMPARE(desk.worker.bibNumber1.load(), bib1);
    QCOMPARE(desk.worker.bibNumber2.load(), bib2);
    EventPtr event;
    QVERIFY(events.getEventAtIndex(0, event));
    QCOMPARE(int(event->getBibNumber()), startBib1);
    QVERIFY(events.getEventAtIndex(1, event));
    // Track 2's start keeps bib 2 unless the athletes were exchanged: startBib1 9 leaves 2 here,
    // startBib1 2 means 1.
    QCOMPARE(int(event->getBibNumber()), startBib1 == 2 ? 1 : 2);
}

template struct DravoTest::Registration<TestParallelSlalomBibs>;
#include "tst_parallelslalombibs.moc"
