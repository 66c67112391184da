// A typed bib or run over a real race: a rider who already rode it gets the
// present-in-memory choice (new run, delete the old one, substitute, quit),
// a round goes over to a new bib typed while it runs, and the substitution
// box gives the old run to another bib only when that bib is free.

#include "testmain.h"

#include "answeringbox.h"
#include "boxdriver.h"
#include "eventrecorder.h"
#include "jumpingrace.h"
#include "testpage.h"
#include "waitfor.h"

#include "entities/vek3enum.h"
#include "intake/keycontrol.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QtTest>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using namespace ShowJumpingTest;

namespace {

// Checks what becomes of the stored events, the current bib and the current run when a bib or run
// is typed for a rider who already has events, or while another rides. init() makes a race with
// rider 7 current, run 1 and an idle worker. A test then stores events, sets status and answer,
// calls the worker and reads the same events again. Questions go to m_box, which answers through a
// callback; where a real box or field must be typed into, the worker's call runs in an Asker while
// the test drives the page.
constexpr qint64 T0 = 1000 * SECOND;
// BIB is the rider current before the call and OTHER the one typed, so a final bib of BIB means
// that the typed rider was not taken.
constexpr int BIB = 7;
constexpr int OTHER = 9;
// Masked out when events are read back, so the expected flags need not include it.
constexpr qint64 OWNED = 0x20000;
// The same values as Qt::Key_F1 and so on. They choose by position from the captions: in "New
// Run|Delete Old|Substitute||Quit" F1 is New Run, F3 Substitute and F5 Quit. The fourth place is
// empty, so no F4 is needed.
constexpr int F1 = 0x01000030, F2 = 0x01000031, F3 = 0x01000032, F5 = 0x01000034;
const QString PRESENT = QStringLiteral("The competitor n.%1 run n.%2 already present in memory");

// A page with a single run field. Its objectName is what idleRunEntryChecksTheRider() asks the
// page for.
const QByteArray RUN_FIELD_PAGE = R"(
import QtQuick 2.15
import "qrc:/customcontrols"

Item {
    width: 400
    height: 200

    LineInput {
        objectName: "run"
        focus: true
        width: 240
    }
}
)";

} // namespace

class TestShowJumpingRiderChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_shared.reset(); }

    void typedRider_data();
    void typedRider();
    void riderSubstitutedDuringTheRound_data();
    void riderSubstitutedDuringTheRound();
    void aBibTypedDuringTheRoundKeepsItUnlessSubstituted();
    void substitute_data();
    void substitute();
    void idleRunEntryChecksTheRider();

private:
    // The tests set fields and status through one call and act through the next, so they rely on
    // detached() giving the same worker each time.
    ShowJumpingThread &worker() { return m_race->detached(); }
    PrgShowJumping &program() { return m_race->program(); }
    // Stores "bib/run/channel/flags" entries, a second apart.
    QVector<EventPtr> store(const QStringList &entries);
    // "bib/run/channel/flags" of each event, read again from the list.
    QStringList rows(const QVector<EventPtr> &stored);
    // Empties the queue as it looks, so a second call in a row would find nothing.
    bool refreshPosted();

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<JumpingRace> m_race;
    std::unique_ptr<EventRecorder> m_recorder;
    // The race is given this object's address in init(). As the last member it would be destroyed
    // first, so the race has to be gone by then, which cleanup() sees to.
    RaceTest::AnsweringBox m_box;
};

// Runs before each data row as well, so every row starts from the same rider, run and status.
void TestShowJumpingRiderChange::init()
{
    m_race = std::make_unique<JumpingRace>();
    m_recorder = std::make_unique<EventRecorder>(m_race->app(), m_race->race().displayboard.load());
    m_race->app().messageBox().setMessageBox(&m_box);
    // m_box outlives the single tests, so the answer and the recorded questions of the previous
    // one are cleared here.
    m_box.answer = nullptr;
    m_box.questions.clear();
    m_box.captions.clear();
    m_race->race().setCurrentRun(1);
    program().startTime = 45;
    program().isClockAdvise = false;
    // With two phases, run 100 is the second phase of run 1. The rows that store "9/100/..." or
    // "7/100/..." count on this.
    program().concourseType = SJEnum::TWO_PHASES_CONS;
    worker().bibNumber = BIB;
    worker().setStatus(SJEnum::IDLE, false, true);
}

void TestShowJumpingRiderChange::cleanup()
{
    // The recorder was built on the race's application and displayboard, so it goes before the
    // race.
    m_recorder.reset();
    m_race.reset();
}

// Splits each entry at the slashes and stores it in list order. "9/1/65535/4" in second place
// becomes bib 9, run 1, channel 65535, flag 4 at T0 + 2 s.
QVector<EventPtr> TestShowJumpingRiderChange::store(const QStringList &entries)
{
    QVector<EventPtr> stored;
    qint64 at = T0;
    for (const QString &entry : entries) {
        const QStringList parts = entry.split('/');
        // The time is advanced inside the call, so the first event lies at T0 + 1 s and no two
        // share a time.
        stored << m_race->stored(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), at += SECOND,
                                 parts.at(3).toLongLong(), 0.0);
    }
    // Lets this thread handle what the storing may have queued before the test acts.
    QCoreApplication::processEvents();
    return stored;
}

// Reads from the event objects kept by store(), so a row shows how the same event has changed and
// the order stays that of the entries.
QStringList TestShowJumpingRiderChange::rows(const QVector<EventPtr> &stored)
{
    QCoreApplication::processEvents();
    QStringList result;
    for (const EventPtr &event : stored)
        result << QStringLiteral("%1/%2/%3/%4")
                      .arg(event->getBibNumber())
                      .arg(event->getRun())
                      .arg(event->getLogicalChannel())
                      .arg(event->getFlag() & ~OWNED);
    return result;
}

bool TestShowJumpingRiderChange::refreshPosted()
{
    bool posted = false;
    // Goes on after a hit until no message is left; the "or" keeps an earlier hit from being lost.
    while (const auto message = Utils::takeMessage(3, 0))
        posted = posted || message->code == 13;
    return posted;
}

// --- a typed rider who may already have ridden

void TestShowJumpingRiderChange::typedRider_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<int>("answer");
    // The choices offered, "" when not asked.
    QTest::addColumn<QString>("choices");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("nextBib");
    QTest::addColumn<uint>("nextRun");
    QTest::addColumn<QString>("message");

    const int idle = SJEnum::IDLE;
    const QString full = QStringLiteral("New Run|Delete Old|Substitute||Quit");
    const QStringList rode{"9/2/0/1", "9/2/65535/4"};
    // Any typed run other than 1 is looked up as run 2, so 101 finds the events of run 2 and the
    // question names run 2. Quit then leaves rider 7 in place.
    QTest::newRow("run 101 is searched as run 2")
        << idle << rode << 101 << false << F5 << full << QStringList{"9/2/0/1", "9/2/65535/4"} << BIB << 1u << "";
    // 33 is the start's 1 with the annulled bit 32 added. With nothing valid left, no question
    // comes and rider 9 becomes current.
    QTest::newRow("annulled and countdown events count as absent")
        << idle << QStringList{"9/1/0/33", "9/1/65524/8"} << 1 << false << F5 << ""
        << QStringList{"9/1/0/33", "9/1/65524/8"}
        << OTHER << 1u << "";
    QTest::newRow("during a round: the notice only")
        << int(SJEnum::HORSE_RUNNING_1) << QStringList{"9/1/0/1"} << 1 << false << F5 << ""
        << QStringList{"9/1/0/1"} << BIB << 1u << PRESENT.arg(OTHER).arg(1);
    // Rider 9 has a start but no event on channel 65535, so Alt skips the question. The next row
    // adds that stop and is asked despite Alt.
    QTest::newRow("Alt without a stop: taken over at once")
        << idle << QStringList{"9/1/0/1"} << 1 << true << F5 << "" << QStringList{"9/1/0/1"} << OTHER << 1u << "";
    QTest::newRow("Alt with a stop: asked")
        << idle << QStringList{"9/1/0/1", "9/1/65535/4"} << 1 << true << F5 << full
        << QStringList{"9/1/0/1", "9/1/65535/4"} << BIB << 1u << "";
    // 257 and 260 are the usual 1 and 4 with 256 added. The third caption is empty here, so
    // Substitute is not offered.
    QTest::newRow("not arrived: no substitute")
        << idle << QStringList{"9/1/0/257", "9/1/65535/260"} << 1 << false << F5
        << QStringLiteral("New Run|Delete Old|||Quit") << QStringList{"9/1/0/257", "9/1/65535/260"} << BIB << 1u << "";
    // The old events stay as they are; rider 9 becomes current and the run goes from 1 to 2.
    QTest::newRow("New Run: the next run")
        << idle << QStringList{"9/1/0/1", "9/1/65535/4"} << 1 << false << F1 << full
        << QStringList{"9/1/0/1", "9/1/65535/4"} << OTHER << 2u << "";
    // The rider already has the highest run number, so there is none above it. Bib and run stay
    // unchanged and the operator gets the message.
    QTest::newRow("New Run without a further run: no race")
        << idle << QStringList{"9/1/0/1", QStringLiteral("9/%1/0/1").arg(Vek3Enum::QMAX_RUN_NUMBER)} << 1 << false
        << F1 << full << QStringList{"9/1/0/1", QStringLiteral("9/%1/0/1").arg(Vek3Enum::QMAX_RUN_NUMBER)} << BIB
        << 1u << "No race available!";
    // Annulling adds 32 and keeps the other bits: 1 becomes 33, 4 becomes 36 and 268435460 becomes
    // 268435492. Run 100 is annulled along with run 1.
    QTest::newRow("Delete Old: both phases annulled")
        << idle << QStringList{"9/1/0/1", "9/1/65535/268435460", "9/100/0/1", "9/100/65535/4"} << 1 << false << F2
        << full << QStringList{"9/1/0/33", "9/1/65535/268435492", "9/100/0/33", "9/100/65535/36"} << OTHER << 1u
        << "";
}

void TestShowJumpingRiderChange::typedRider()
{
    QFETCH(int, status);
    QFETCH(QStringList, stored);
    QFETCH(int, run);
    QFETCH(bool, alt);
    QFETCH(int, answer);
    QFETCH(QString, choices);
    QFETCH(QStringList, after);
    QFETCH(int, nextBib);
    QFETCH(uint, nextRun);
    QFETCH(QString, message);
    const QVector<EventPtr> events = store(stored);
    worker().setStatus(status, false, true);
    m_box.answer = [answer](const QString &) { return answer; };
    emptyQueue();

    worker().checkCompetitorPresent(OTHER, run, alt);
    // The captions of all questions are joined, so an unexpected second question fails here as
    // well; an empty string means that none was asked.
    QCOMPARE(m_box.captions.join(' '), choices);
    if (!choices.isEmpty())
        QCOMPARE(m_box.questions.first(), PRESENT.arg(OTHER).arg(2 - (run == 1)));
    QCOMPARE(rows(events), after);
    QCOMPARE(worker().bibNumber.load(), nextBib);
    QCOMPARE(m_race->race().currentRun(), nextRun);
    QCOMPARE(m_recorder->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // A rider who was taken over must also be in the race's store. The default 0 equals none of
    // the expected bibs, so a missing key fails.
    if (nextBib != BIB) {
        RunningRace &race = m_race->race();
        QCOMPARE(race.loadUIntValue(race.getIdRace(), QStringLiteral("CurrentBibNumber"), 0), uint(nextBib));
    }
}

// --- a new bib typed while the round is on

void TestShowJumpingRiderChange::riderSubstitutedDuringTheRound_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<uint>("nextRun");
    // The start in run 2 belongs to rider 7 too, but not to the round in progress, so it keeps its
    // bib while the run 1 events go to 12.
    QTest::newRow("phase 1") << QStringList{"7/1/65524/8", "7/1/0/1", "7/1/1/2", "7/2/0/1"}
                             << QStringList{"12/1/65524/8", "12/1/0/1", "12/1/1/2", "7/2/0/1"} << 1u;
    // Run 1 was current, yet the events already reach into run 100, so the substitution has to
    // move both phases and make 100 the current run.
    QTest::newRow("phase 2 too") << QStringList{"7/1/0/1", "7/1/65535/4", "7/100/0/1"}
                                 << QStringList{"12/1/0/1", "12/1/65535/4", "12/100/0/1"} << 100u;
}

void TestShowJumpingRiderChange::riderSubstitutedDuringTheRound()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, after);
    QFETCH(uint, nextRun);
    const QVector<EventPtr> events = store(stored);
    {
        // eventsMutex guards the phase's start event. The block releases it before setStatus() and
        // the call under test, which run without the lock held here.
        QMutexLocker lock(&worker().eventsMutex);
        // Looks the start up by its text, as its place differs: second in the first row, first in
        // the other.
        worker().phase1StartEvent = events.at(stored.indexOf(QStringLiteral("7/1/0/1")));
    }
    worker().setStatus(SJEnum::HORSE_RUNNING_1, false, true);
    // Clears what the setup posted, so the refresh found below comes from the substitution.
    emptyQueue();

    // The operator is asked, and F3 gives the round to the new bib.
    worker().checkCompetitorPresent(12, 1, false);
    QCOMPARE(m_box.questions, QStringList{QStringLiteral("N.7 is on course: give his round to N.12?")});
    QCOMPARE(rows(events), after);
    QCOMPARE(worker().bibNumber.load(), 12);
    QCOMPARE(m_race->race().currentRun(), nextRun);
    QVERIFY(refreshPosted());
    QVERIFY2(m_recorder->printedText().contains(QStringLiteral("N.7 sost. with N.12\r\n")),
             qPrintable(m_recorder->printedText()));
    // Each moved event is withdrawn and sent again; countdown events never.
    for (int i = 0; i < events.size(); ++i) {
        // In the first row the start, now "12/1/0/1", gives "a,0". The countdown moved as well but
        // gives nothing, and neither does "7/2/0/1", which stayed.
        const bool moved = after.at(i).startsWith(QStringLiteral("12/"));
        const bool countdown = events.at(i)->getLogicalChannel() == 65524;
        QCOMPARE(m_recorder->reasonsOf(events.at(i)), moved && !countdown ? QStringLiteral("a,0") : QString());
    }
}

// The next rider's bib typed while one rides: Keep leaves the round his.
void TestShowJumpingRiderChange::aBibTypedDuringTheRoundKeepsItUnlessSubstituted()
{
    const QVector<EventPtr> events = store({QStringLiteral("7/1/0/1")});
    {
        QMutexLocker lock(&worker().eventsMutex);
        worker().phase1StartEvent = events.first();
    }
    worker().bibNumber = 7;
    worker().setStatus(SJEnum::HORSE_RUNNING_1, false, true);
    emptyQueue();
    // In this question's captions the second place is Keep, so F2 means something else here than
    // Delete Old in the question about a rider already present.
    m_box.answer = [](const QString &) { return F2; };

    worker().checkCompetitorPresent(12, 1, false);
    QCOMPARE(m_box.captions, QStringList{QStringLiteral("|Keep|Substitute||")});
    QCOMPARE(rows(events), QStringList{QStringLiteral("7/1/0/1")});
    QCOMPARE(worker().bibNumber.load(), 7);
    QVERIFY(!m_recorder->printedText().contains(QStringLiteral("sost.")));
}

// --- the old run given to another bib

void TestShowJumpingRiderChange::substitute_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("nextBib");
    const QStringList kept{"9/1/0/1", "9/1/65535/4", "12/1/0/1"};
    // Rider 15 gets the old events, and 9, whose run is thereby free again, becomes the current
    // rider.
    QTest::newRow("a free bib takes the old run") << "15" << int(Qt::Key_F2)
                                                  << QStringList{"15/1/0/1", "15/1/65535/4", "12/1/0/1"} << OTHER;
    // Bib 12 already has a start in run 1, so nothing is moved and rider 9 is not taken over
    // either.
    QTest::newRow("a bib that started: refused") << "12" << int(Qt::Key_F2) << kept << BIB;
    QTest::newRow("bib 0 is no bib") << "0" << int(Qt::Key_Return) << kept << BIB;
    QTest::newRow("cancelled") << "15" << int(Qt::Key_F3) << kept << BIB;
}

// Two dialogs follow one another: m_box answers the first with Substitute, and the box asking for
// the new bib is a real one that the driver types into.
void TestShowJumpingRiderChange::substitute()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QStringList, after);
    QFETCH(int, nextBib);
    const QVector<EventPtr> events = store({"9/1/0/1", "9/1/65535/4", "12/1/0/1"});
    AppTest::BoxDriver driver(m_race->open().appFixture());
    m_box.answer = [](const QString &) { return F3; };
    // Fetched here so that the lambda uses a plain pointer and does not go through
    // m_race->detached() itself.
    ShowJumpingThread *asking = &worker();
    // The call does not return until the box is answered, so it has to run beside the test, which
    // types the answer.
    AppTest::Asker<bool> asker([asking] {
        asking->checkCompetitorPresent(OTHER, 1, false);
        return true;
    });
    // A QPointer becomes null if the item is deleted, which a plain pointer to a closing box would
    // not show.
    const QPointer<QQuickItem> box = driver.waitForOpenBox();
    QVERIFY(box);
    QCOMPARE(box->property("headerText").toString(), QStringLiteral("Substitute N.9 with N."));
    driver.type(typed);
    driver.press(key);
    // Events and bib may be compared only after the call has ended; before that the worker could
    // still be changing them.
    QVERIFY(asker.waitDone());
    QCOMPARE(rows(events), after);
    QCOMPARE(worker().bibNumber.load(), nextBib);
    // The refusal is told for a while.
    QCOMPARE(m_box.questions.size(), typed == QLatin1String("12") ? 2 : 1);
}

// F2 while idle: the run entered is checked like a typed rider, even when
// it is the current one; a rider given a new run is called again.
void TestShowJumpingRiderChange::idleRunEntryChecksTheRider()
{
    // Rider 7, the current one, has already finished run 1, so entering that same run has to raise
    // the question.
    store({"7/1/0/1", "7/1/65535/4"});
    m_box.answer = [](const QString &) { return F1; };
    emptyQueue();
    AppTest::BoxDriver driver(m_race->open().appFixture());
    AppTest::TestPage page(m_race->open().engine(), driver.mainItem(), RUN_FIELD_PAGE);
    QQuickItem *field = page.item("run");
    QVERIFY(field);
    field->forceActiveFocus();
    // The worker edits the run through this field, so it must be set before the F2 action starts.
    worker().runField = field;
    ShowJumpingThread *asking = &worker();
    AppTest::Asker<bool> asker([asking] {
        asking->operatorAction(F2, false, false);
        return true;
    });
    // Waits until the field accepts input, as F2 is handled beside this thread and keys typed
    // earlier could be lost.
    QVERIFY(DravoTest::waitFor([field] { return field->property("isEditActive").toBool(); }, 5000));
    QCOMPARE(worker().uiStatus.load(), int(SJEnum::STATUS_EDIT_RUN));
    driver.type(QStringLiteral("1"));
    driver.press(Qt::Key_Return);
    QVERIFY(asker.waitDone());
    QCOMPARE(m_box.questions, QStringList{PRESENT.arg(BIB).arg(1)});
    // F1 chose New Run: run 1 was entered, but the rider continues with run 2.
    QCOMPARE(m_race->race().currentRun(), 2u);
    QCOMPARE(worker().uiStatus.load(), int(SJEnum::STATUS_DEFAULT));
    bool nextRider = false;
    // Reads the queue to its end, since other messages may come before or after the one with code
    // 12.
    while (const auto message = Utils::takeMessage(3, 0))
        nextRider = nextRider || message->code == 12;
    QVERIFY(nextRider);
}

template struct DravoTest::Registration<TestShowJumpingRiderChange>;

#include "tst_showjumpingriderchange.moc"
