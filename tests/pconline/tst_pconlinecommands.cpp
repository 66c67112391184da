// The operator's commands on the PC-online page of a bib-assignment race:
// the page's keys (Enter closes the window, digits typed quickly all reach
// the bib, the arrows stop at the last bib, F1 and F2 act on the pending
// passage), the did-not-finish and did-not-start declarations with their
// questions, and the automatic tube passage.

#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "pconlinefixture.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using PcOnlineTest::EventPtr;

namespace {

// Ticks per second; passages are entered in ticks of 20 microseconds.
constexpr qint64 SECOND = 50000;
// A single bit, 2 to the power of 26. It lies above the low 16 bits compared elsewhere, so it has
// to be tested with its own mask.
constexpr qint64 AUTO_TUBE_FLAG = 67108864;

} // namespace

// Sends the operator's keys and commands to the page of one shared PC_BI line and checks the
// result in the worker, the stored events and the recorder. Questions go to an answering box that
// replies at once and keeps their texts, so no form has to be driven here. Passages are entered
// with a rising time, and a test that opens a confirm window also closes it. The line and the list
// of questions outlive a single test, so counts are compared with a value taken at the test's
// start.
class TestPcOnlineCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_line.reset(); }
    void init();

    void enter_data();
    void enter();
    void f1OnASkippedPassageDoesNothing();
    void digitsTypedQuicklyAllReachTheBib();
    void arrowsStopAtTheLastBib();
    void functionKeysActOnThePendingPassage_data();
    void functionKeysActOnThePendingPassage();
    void declareDidNotFinish();
    void declareDidNotStart();
    void advanceIsAnAutomaticTubePassage();

private:
    PrgPcOnline &program() { return m_line->program(); }
    RunningRace &race() { return *m_line->open().race(); }
    TimerSoftware &editTimer() { return m_line->open().app().softwareTimer(PrgPcOnline::EDIT_TIMER); }
    void press(int key) { QMetaObject::invokeMethod(m_line->page(), "keyPressed", Q_ARG(int, key), Q_ARG(int, 0)); }
    QString shownBib() { return m_line->field("txtBibNumber")->property("text").toString(); }
    // Adds the second before returning, so the first passage is at 40001 s and times do not repeat
    // between tests.
    qint64 nextTicks() { return m_ticks += SECOND; }

    // The application is given a pointer to this box, so it is declared before the line and
    // therefore destroyed after it.
    RaceTest::AnsweringBox m_box;
    std::unique_ptr<PcOnlineTest::Line> m_line;
    qint64 m_ticks = 40000 * SECOND;
};

void TestPcOnlineCommands::initTestCase()
{
    m_line = std::make_unique<PcOnlineTest::Line>(QStringLiteral("PC_BI"));
    // Every question is answered yes (F2).
    m_box.answer = [](const QString &) { return int(Qt::Key_F2); };
    m_line->open().app().messageBox().setMessageBox(&m_box);
}

void TestPcOnlineCommands::init()
{
    // Settles before the settings change, so work left from the previous row still runs under the
    // settings it began with.
    QVERIFY(m_line->settled());
    // Set again for each row because a test may change it: the tube passage test uses 0.
    program().setTimeToConfirm(6);
    program().setBibMode(POEnum::BIB_MODE_CLEAR_BIB);
}

void TestPcOnlineCommands::enter_data()
{
    QTest::addColumn<bool>("window");

    QTest::newRow("window running: closed") << true;
    QTest::newRow("idle: the bib entry opens") << false;
}

void TestPcOnlineCommands::enter()
{
    QFETCH(bool, window);

    EventPtr input;
    if (window) {
        // The passage already carries bib 11, so Enter has a complete passage to confirm and need
        // not open the bib entry.
        input = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 11);
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
        QVERIFY(editTimer().isRunning());
    }
    press(Qt::Key_Return);
    if (window) {
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
        QVERIFY(!editTimer().isRunning());
        // The whole text is compared, so a further reason recorded for the same passage would fail
        // the row.
        QCOMPARE(m_line->recorder().reasonsOf(m_line->storedOf(input)), QStringLiteral("0"));
    } else {
        QVERIFY(m_line->waitForEntry("txtBibNumber"));
        // Escape goes to the field, not the page, since the field has the entry now. It leaves the
        // entry without a bib, so the next test starts idle.
        QMetaObject::invokeMethod(m_line->field("txtBibNumber"), "keyPressed", Q_ARG(int, Qt::Key_Escape),
                                  Q_ARG(int, 0));
    }
    QVERIFY(m_line->settled());
    QVERIFY(!m_line->worker().isPassagePending());
}

void TestPcOnlineCommands::f1OnASkippedPassageDoesNothing()
{
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 12);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    const EventPtr passage = m_line->storedOf(input);
    // Sets the flag on the stored passage directly. A real F1 would also close the window, and
    // there would be no pending passage left to press F1 on.
    passage->setFlag(passage->getFlag() | Vek3Enum::QSKIPPED);
    press(Qt::Key_F1);
    QVERIFY(m_line->settled());
    QVERIFY(m_line->worker().isPassagePending());
    // A skip takes the bib off the passage, as the F1 row of functionKeysActOnThePendingPassage
    // shows with 31 becoming 0. Finding 12 still there means that no second skip ran.
    QCOMPARE(m_line->storedOf(input)->getBibNumber(), 12);
    press(Qt::Key_Return);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    QVERIFY(m_line->settled());
}

void TestPcOnlineCommands::digitsTypedQuicklyAllReachTheBib()
{
    // Typed on the page without the field: the entry opens with them.
    press(Qt::Key_1);
    // Pressed with no wait after the first digit, so it may come before the entry field is open.
    // It must be neither lost nor put in front of the 1.
    press(Qt::Key_2);
    QVERIFY(m_line->waitForEntry("txtBibNumber"));
    DRAVO_TRY_COMPARE(m_line->field("txtBibNumber")->property("displayText").toString(), QStringLiteral("12"));
    QMetaObject::invokeMethod(m_line->field("txtBibNumber"), "keyPressed", Q_ARG(int, Qt::Key_Return),
                              Q_ARG(int, 0));
    // One entry: a second bib entry posted would open the field again.
    QVERIFY(m_line->settled());
    QCOMPARE(m_line->worker().currentBib(), boost::optional<quint32>(12u));
}

void TestPcOnlineCommands::arrowsStopAtTheLastBib()
{
    program().onNextItemSelected(59999, 1, 0);
    DRAVO_TRY_COMPARE(shownBib(), QStringLiteral("59999"));
    press(Qt::Key_Right);
    QVERIFY(m_line->settled());
    // The field reads 59999 before and after the key, so it cannot show that the key was handled.
    // The test settles first and then asks the worker.
    QCOMPARE(m_line->worker().currentBib(), boost::optional<quint32>(59999u));
    // Shows that the arrows do work at this bib, so the missing step to the right is the limit and
    // not a dead key.
    press(Qt::Key_Left);
    DRAVO_TRY_COMPARE(shownBib(), QStringLiteral("59998"));

    // Nothing below the first bib.
    program().onNextItemSelected(1, 1, 0);
    DRAVO_TRY_COMPARE(shownBib(), QStringLiteral("1"));
    press(Qt::Key_Left);
    QVERIFY(m_line->settled());
    QCOMPARE(m_line->worker().currentBib(), boost::optional<quint32>(1u));
}

void TestPcOnlineCommands::functionKeysActOnThePendingPassage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("annulled");

    QTest::newRow("F1 skips") << int(Qt::Key_F1) << false;
    QTest::newRow("F2 annuls") << int(Qt::Key_F2) << true;
}

void TestPcOnlineCommands::functionKeysActOnThePendingPassage()
{
    QFETCH(int, key);
    QFETCH(bool, annulled);

    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 31);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    // Another station's event is newer than the pending passage.
    QVERIFY(m_line->events().storeBasic(QVariant(), 32, 1, Vek3Enum::QSTOP, 0, nextTicks(), 4));
    press(key);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    QVERIFY(m_line->settled());
    const EventPtr pending = m_line->storedOf(input);
    QCOMPARE(bool(pending->getFlag() & Vek3Enum::QANN), annulled);
    // Skipping removes the bib, 31 to 0, without annulling; annulling sets the flag and keeps 31.
    QCOMPARE(pending->getBibNumber(), annulled ? 31 : 0);
    QVERIFY(!(m_line->stored().last()->getFlag() & Vek3Enum::QANN));
}

void TestPcOnlineCommands::declareDidNotFinish()
{
    // The box collects questions over the whole class, so later checks count from here.
    const int asked = m_box.questions.size();
    QMetaObject::invokeMethod(m_line->page(), "declareDNF", Q_ARG(int, 41), Q_ARG(int, 1));
    DRAVO_TRY_COMPARE(m_box.questions.size(), asked + 1);
    QVERIFY(m_box.questions.last().startsWith(QStringLiteral("Declare 41 DNF")));
    QVERIFY(m_line->settled());
    // Compared by polling, as the answer is given before the worker has necessarily stored the
    // event. The copy taken on the next line depends on it.
    DRAVO_TRY_VERIFY(m_line->stored().last()->getBibNumber() == 41);
    const EventPtr declared = m_line->stored().last();
    QCOMPARE(declared->getLogicalChannel(), Vek3Enum::QSTOP);
    QCOMPARE(declared->getFlag() & 0xffff, 260);
    DRAVO_TRY_COMPARE(m_line->recorder().reasonsOf(declared), QStringLiteral("A"));

    // The stop exists: nothing is asked again.
    QMetaObject::invokeMethod(m_line->page(), "declareDNF", Q_ARG(int, 41), Q_ARG(int, 1));
    // An unchanged count proves something only after the command has been worked off, hence the
    // settling first.
    QVERIFY(m_line->settled());
    QCOMPARE(m_box.questions.size(), asked + 1);
}

void TestPcOnlineCommands::declareDidNotStart()
{
    const int asked = m_box.questions.size();
    // Without a current bib nothing is declared.
    QVERIFY(!m_line->worker().currentBib());
    QMetaObject::invokeMethod(m_line->page(), "declareDNS");
    QVERIFY(m_line->settled());
    QCOMPARE(m_box.questions.size(), asked);

    race().setCurrentRun(1);
    program().onNextItemSelected(42, 1, 0);
    DRAVO_TRY_COMPARE(shownBib(), QStringLiteral("42"));
    // Empties the recorder, so that the printed text checked at the end comes from this
    // declaration and not from an earlier test.
    m_line->recorder().clear();
    QMetaObject::invokeMethod(m_line->page(), "declareDNS");
    DRAVO_TRY_COMPARE(m_box.questions.size(), asked + 1);
    QVERIFY(m_box.questions.last().startsWith(QStringLiteral("Declare 42 DNS")));
    DRAVO_TRY_VERIFY(m_line->stored().last()->getBibNumber() == 42);
    const EventPtr declared = m_line->stored().last();
    // A did-not-start is stored on the start channel, where a did-not-finish goes to the stop
    // channel.
    QCOMPARE(declared->getLogicalChannel(), Vek3Enum::QSTART);
    QCOMPARE(declared->getFlag() & 0xffff, 129);
    // The bib is sent padded to five digits, 42 as 00042.
    QVERIFY(DravoTest::waitFor([&] { return m_line->heard().contains(QStringLiteral("00042:P")); }));
    DRAVO_TRY_VERIFY(m_line->recorder().printedText().contains(QStringLiteral("________________________\r\n")));
}

void TestPcOnlineCommands::advanceIsAnAutomaticTubePassage()
{
    // With no confirm time the passage does not stay pending and needs no Enter. The next init
    // puts the 6 s back.
    program().setTimeToConfirm(0);
    const int before = m_line->stored().size();
    QMetaObject::invokeMethod(m_line->page(), "advance");
    DRAVO_TRY_COMPARE(m_line->stored().size(), before + 1);
    QVERIFY(m_line->settled());
    const EventPtr passage = m_line->stored().last();
    QVERIFY(passage->getFlag() & AUTO_TUBE_FLAG);
    QCOMPARE(passage->getLogicalChannel(), 0);
    // Masks the low three bits, so the tube flag and other higher bits do not disturb the
    // comparison.
    QCOMPARE(passage->getFlag() & 0x7, 1);
}

template struct DravoTest::Registration<TestPcOnlineCommands>;

#include "tst_pconlinecommands.moc"
