// The PC-online worker end to end in a bib-assignment race: inputs of the
// event generator and of the three buffers become passages that are stored
// with their line's flag, shown, confirmed, sent to the PC and printed; a
// typed bib replaces the one the next-to list gave; the confirm window's end
// sends the passage it held; a duplicate bib is refused in its run and taken
// in the next; skip and annul act on the pending passage.

#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "pconlinefixture.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/raweventslistmodel.h"
#include "models/eventflags.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

using PcOnlineTest::EventPtr;

namespace {

constexpr qint64 SECOND = 50000;
constexpr qint64 SOURCE_FLAGS = 0x7;

} // namespace

class TestPcOnlineLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_line.reset(); }
    void init();

    void everyInputIsAPassageOfItsLine();
    void generatedInputWaitsForItsBib();
    void windowEndSendsTheHeldPassage_data();
    void windowEndSendsTheHeldPassage();
    void duplicateBibRefusedInItsRunTakenInTheNext();
    void skipAndAnnulActOnThePendingPassage_data();
    void skipAndAnnulActOnThePendingPassage();
    void entryKeys_data();
    void entryKeys();
    void entryTimeOutSendsThePassageWithoutBib();
    void refusedStoreStaysUnconfirmedInTheJournal();
    void enterOnThePageConfirmsThenADidNotFinish();

private:
    PrgPcOnline &program() { return m_line->program(); }
    RunningRace &race() { return *m_line->open().race(); }
    TimerSoftware &editTimer() { return m_line->open().app().softwareTimer(PrgPcOnline::EDIT_TIMER); }
    // Ticks a second apart, later in every test.
    qint64 nextTicks() { return m_ticks += SECOND; }
    // The worker's bib entry opens as when the operator enters the field.
    void focusBib() { QMetaObject::invokeMethod(m_line->field("txtBibNumber"), "checkFocus"); }

    // Answers the questions of the page's boxes (F2 yes, F3 no).
    RaceTest::AnsweringBox m_box;
    int m_answer = Qt::Key_F3;
    std::unique_ptr<PcOnlineTest::Line> m_line;
    qint64 m_ticks = 36000 * SECOND;
};

void TestPcOnlineLine::initTestCase()
{
    m_line = std::make_unique<PcOnlineTest::Line>(QStringLiteral("PC_BI"));
    m_box.answer = [this](const QString &) { return m_answer; };
    m_line->open().app().messageBox().setMessageBox(&m_box);
    QVERIFY(m_line->page());
    QVERIFY(!m_line->worker().isPaused());
}

void TestPcOnlineLine::init()
{
    QVERIFY(m_line->settled());
    program().setTimeToConfirm(0);
    program().setIsPrintTimeImmediately(false);
    program().setCheckEventExist(false);
    program().setBibMode(POEnum::BIB_MODE_CLEAR_BIB);
    race().setCurrentRun(1);
}

void TestPcOnlineLine::everyInputIsAPassageOfItsLine()
{
    const int heardBefore = m_line->heard().size();
    const EventPtr start = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 41);
    const EventPtr stop = m_line->input(1, Vek3Enum::QSTOP, nextTicks(), 41);
    const EventPtr lap = m_line->input(2, Vek3Enum::QLAP1, nextTicks(), 41);
    QVERIFY(m_line->settled());

    const QList<QPair<EventPtr, qint64>> lines{{start, 1}, {stop, 4}, {lap, 2}};
    for (const auto &line : lines) {
        const EventPtr stored = m_line->storedOf(line.first);
        QVERIFY(stored);
        QCOMPARE(stored->getFlag() & SOURCE_FLAGS, line.second);
        QCOMPARE(stored->getBibNumber(), 41);
        // The input is settled once its passage is stored.
        QVERIFY(line.first->getFlag() & Wenlo::Vek3::UI::EventFlags::CONFIRMED);
        // Sent and printed at once: no window with a zero confirm time.
        QCOMPARE(m_line->recorder().reasonsOf(stored), QStringLiteral("0"));
        QVERIFY(!m_line->recorder().formsOf(stored).isEmpty());
    }
    QVERIFY(m_line->hears(heardBefore + 3));
    QCOMPARE(m_line->heard().mid(heardBefore, 3),
             (QStringList{QStringLiteral("00041:0"), QStringLiteral("00041:0"), QStringLiteral("00041:0")}));
    QVERIFY(!m_line->worker().isPassagePending());
}

void TestPcOnlineLine::generatedInputWaitsForItsBib()
{
    program().setTimeToConfirm(6);
    program().setIsPrintTimeImmediately(true);
    const int heardBefore = m_line->heard().size();
    const int storedBefore = m_line->stored().size();
    QSignalSpy gauge(&program(), &PrgPcOnline::timerGaugeChanged);
    EventGenerator &generator = *m_line->open().app().eventGenerator();
    generator.generateEvent(EventGenerator::EVT_GEN_TYPE_START_LINE, true);
    generator.generateEvent(EventGenerator::EVT_GEN_TYPE_START_LINE, false);

    // Shown with its time while its window runs; the gauge counts it down.
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    DRAVO_TRY_VERIFY(!m_line->field("txtTime")->property("text").toString().isEmpty());
    DRAVO_TRY_VERIFY(!gauge.isEmpty() && gauge.last().at(0).toInt() > 0);
    QCOMPARE(gauge.last().at(1).toInt(), 600);
    QCOMPARE(m_line->stored().size(), storedBefore + 1);
    const EventPtr passage = m_line->stored().last();
    const int given = int(passage->getBibNumber());

    // The operator types bib 33 and confirms it.
    focusBib();
    QVERIFY(m_line->type("txtBibNumber", QStringLiteral("33"), Qt::Key_Return));
    QVERIFY(m_line->settled());
    QVERIFY(!m_line->worker().isPassagePending());
    QVERIFY(!editTimer().isRunning());
    QCOMPARE(m_line->field("txtTime")->property("text").toString(), QString());
    const EventPtr confirmed = m_line->stored().last();
    QCOMPARE(confirmed->getidEvent(), passage->getidEvent());
    QCOMPARE(confirmed->getBibNumber(), 33);
    // Sent when stored, then the replaced bib annulled ("a") and the new
    // one sent.
    QStringList expected{QStringLiteral("%1:0").arg(given, 5, 10, QLatin1Char('0'))};
    if (given != 0)
        expected << QStringLiteral("%1:a").arg(given, 5, 10, QLatin1Char('0'));
    expected << QStringLiteral("00033:0");
    QVERIFY(m_line->hears(heardBefore + expected.size()));
    QCOMPARE(m_line->heard().mid(heardBefore), expected);
}

void TestPcOnlineLine::windowEndSendsTheHeldPassage_data()
{
    QTest::addColumn<bool>("inputWaits");
    QTest::newRow("an input waits in the window") << true;
    QTest::newRow("an input comes as the window ends") << false;
}

void TestPcOnlineLine::windowEndSendsTheHeldPassage()
{
    QFETCH(bool, inputWaits);
    program().setTimeToConfirm(6);
    const int heardBefore = m_line->heard().size();
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 51);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    const EventPtr held = m_line->storedOf(input);
    QVERIFY(held);
    QCOMPARE(m_line->recorder().reasonsOf(held), QString());

    // The window runs out: the held passage is sent and printed, then the
    // second input is taken.
    EventPtr waiting;
    if (inputWaits) {
        // It waits in its buffer while the window runs.
        waiting = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 52);
        QVERIFY(!m_line->storedOf(waiting));
        editTimer().counter() = 1;
    } else {
        // The window ends on this thread and the input follows at once,
        // before this thread (the events list's) handles any event.
        editTimer().counter() = 1;
        editTimer().countDown();
        QVERIFY(!editTimer().isRunning());
        waiting = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 52);
    }
    DRAVO_TRY_VERIFY(m_line->storedOf(waiting));
    DRAVO_TRY_COMPARE(m_line->recorder().reasonsOf(held), QStringLiteral("0"));
    DRAVO_TRY_VERIFY(!m_line->recorder().formsOf(held).isEmpty());
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    editTimer().counter() = 1;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    QVERIFY(m_line->hears(heardBefore + 2));
    QCOMPARE(m_line->heard().mid(heardBefore), (QStringList{QStringLiteral("00051:0"), QStringLiteral("00052:0")}));
}

void TestPcOnlineLine::duplicateBibRefusedInItsRunTakenInTheNext()
{
    program().setTimeToConfirm(6);
    program().setCheckEventExist(true);
    // Bib 61 started in run 1.
    const EventPtr first = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 61);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    editTimer().counter() = 1;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    QCOMPARE(m_line->storedOf(first)->getBibNumber(), 61);

    // A start given bib 61 in run 1 is refused, and the entry stays open.
    m_line->recorder().clear();
    const EventPtr second = m_line->input(0, Vek3Enum::QSTART, nextTicks());
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    focusBib();
    QVERIFY(m_line->type("txtBibNumber", QStringLiteral("61"), Qt::Key_Return));
    DRAVO_TRY_VERIFY(m_line->recorder().printedText().contains(QStringLiteral("!!EVENT ALREADY EXIST!!")));
    DRAVO_TRY_VERIFY(m_line->recorder().messages().contains(QStringLiteral("!!!ATTENTION EVENT ALREADY EXIST!!!")));
    QVERIFY(m_line->waitForEntry("txtBibNumber"));
    QVERIFY(m_line->worker().isPassagePending());
    QVERIFY(m_line->storedOf(second)->getBibNumber() != 61);

    // In run 2 the same bib is taken.
    race().setCurrentRun(2);
    QVERIFY(m_line->type("txtBibNumber", QStringLiteral("61"), Qt::Key_Return));
    QVERIFY(m_line->settled());
    const EventPtr taken = m_line->storedOf(second);
    QCOMPARE(taken->getBibNumber(), 61);
    QCOMPARE(taken->getRun(), 2);
    QVERIFY(!m_line->worker().isPassagePending());
}

void TestPcOnlineLine::skipAndAnnulActOnThePendingPassage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("annulled");

    QTest::newRow("F1 skips") << int(Qt::Key_F1) << false;
    QTest::newRow("F2 annuls") << int(Qt::Key_F2) << true;
}

void TestPcOnlineLine::skipAndAnnulActOnThePendingPassage()
{
    QFETCH(int, key);
    QFETCH(bool, annulled);

    program().setTimeToConfirm(6);
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 71);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    // Another station's event is stored after the pending passage.
    QVERIFY(m_line->events().storeBasic(QVariant(), 72, 1, Vek3Enum::QSTOP, 0, nextTicks(), 4));
    focusBib();
    QVERIFY(m_line->type("txtBibNumber", QString(), key));
    QVERIFY(m_line->settled());
    QVERIFY(!m_line->worker().isPassagePending());
    const EventPtr pending = m_line->storedOf(input);
    QCOMPARE(bool(pending->getFlag() & Vek3Enum::QANN), annulled);
    if (!annulled)
        QCOMPARE(pending->getBibNumber(), 0);
    const EventPtr other = m_line->stored().last();
    QCOMPARE(other->getBibNumber(), 72);
    QVERIFY(!(other->getFlag() & Vek3Enum::QANN));
}

void TestPcOnlineLine::entryKeys_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    // The bib after the key while the entry stays open; 0: the entry ended.
    QTest::addColumn<int>("bibInEntry");
    // What became of the pending passage and of an input that waited
    // meanwhile: "" still pending and waiting, "skipped", "annulled".
    QTest::addColumn<QString>("outcome");

    QTest::newRow("Up at 1 wraps") << false << "1" << int(Qt::Key_Up) << 0 << 59999 << "";
    QTest::newRow("Down at 59999 stays") << false << "59999" << int(Qt::Key_Down) << 0 << 59999 << "";
    QTest::newRow("Down") << false << "41" << int(Qt::Key_Down) << 0 << 42 << "";
    QTest::newRow("Escape ends") << false << "12" << int(Qt::Key_Escape) << 0 << 0 << "";
    QTest::newRow("F1 without a passage") << false << "" << int(Qt::Key_F1) << 0 << -1 << "";
    QTest::newRow("F2 without a passage") << false << "" << int(Qt::Key_F2) << 0 << -1 << "";
    QTest::newRow("F3 declined") << true << "" << int(Qt::Key_F3) << int(Qt::Key_F3) << -1 << "";
    QTest::newRow("F3 skips all") << true << "" << int(Qt::Key_F3) << int(Qt::Key_F2) << 0 << "skipped";
    QTest::newRow("F4 declined") << true << "" << int(Qt::Key_F4) << int(Qt::Key_F3) << -1 << "";
    QTest::newRow("F4 annuls all") << true << "" << int(Qt::Key_F4) << int(Qt::Key_F2) << 0 << "annulled";
}

void TestPcOnlineLine::entryKeys()
{
    QFETCH(bool, pending);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(int, bibInEntry);
    QFETCH(QString, outcome);

    m_answer = answer;
    EventPtr passage;
    if (pending) {
        program().setTimeToConfirm(6);
        passage = m_line->input(0, Vek3Enum::QSTART, nextTicks());
        DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    }
    focusBib();
    QVERIFY(m_line->waitForEntry("txtBibNumber"));
    // An input comes while the entry is open: it waits in its buffer.
    const EventPtr waiting = m_line->input(0, Vek3Enum::QSTART, nextTicks());
    QVERIFY(m_line->type("txtBibNumber", typed, key));
    if (bibInEntry != 0) {
        if (bibInEntry > 0)
            DRAVO_TRY_COMPARE(m_line->worker().currentBib().value_or(0), quint32(bibInEntry));
        QVERIFY(m_line->waitForEntry("txtBibNumber"));
        QVERIFY(!m_line->storedOf(waiting));
        QCOMPARE(m_line->worker().isPassagePending(), pending);
        QVERIFY(m_line->type("txtBibNumber", QString(), Qt::Key_Escape));
    }
    DRAVO_TRY_VERIFY(!m_line->worker().isKeyEntryWaiting());
    if (outcome.isEmpty()) {
        // The input that waited is taken once the entry ended.
        QVERIFY(m_line->settled());
        if (m_line->worker().isPassagePending()) {
            editTimer().counter() = 1;
            DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
        }
        QVERIFY(m_line->settled());
        return;
    }
    QVERIFY(m_line->settled());
    QVERIFY(!m_line->worker().isPassagePending());
    const EventPtr closed = m_line->storedOf(passage);
    const EventPtr drained = m_line->storedOf(waiting);
    QVERIFY(drained);
    if (outcome == QLatin1String("annulled")) {
        QVERIFY(closed->getFlag() & Vek3Enum::QANN);
        QVERIFY(drained->getFlag() & Vek3Enum::QANN);
        QCOMPARE(m_line->recorder().reasonsOf(drained), QStringLiteral("a"));
    } else {
        QVERIFY(!(closed->getFlag() & Vek3Enum::QANN));
        QCOMPARE(closed->getBibNumber(), 0);
        QCOMPARE(drained->getBibNumber(), 0);
        QCOMPARE(m_line->recorder().reasonsOf(drained), QStringLiteral("0"));
    }
    QVERIFY(m_box.questions.last().startsWith(outcome == QLatin1String("annulled") ? "Annull all events"
                                                                                   : "Skip all events"));
}

void TestPcOnlineLine::entryTimeOutSendsThePassageWithoutBib()
{
    program().setTimeToConfirm(6);
    program().setTimeToInsertNumber(3);
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, nextTicks());
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    focusBib();
    QVERIFY(m_line->waitForEntry("txtBibNumber"));
    TimerSoftware &entryTimer = m_line->open().app().softwareTimer(PrgPcOnline::ENTRY_TIMER);
    // A timed entry: the bib is to come within 3 s.
    DRAVO_TRY_VERIFY(entryTimer.isRunning());
    QVERIFY(entryTimer.counter() <= 300u);
    entryTimer.counter() = 1;
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    QVERIFY(m_line->settled());
    program().setTimeToInsertNumber(0);
    const EventPtr sent = m_line->storedOf(input);
    QCOMPARE(sent->getBibNumber(), 0);
    QCOMPARE(m_line->recorder().reasonsOf(sent), QStringLiteral("0"));
    QVERIFY(!m_line->recorder().formsOf(sent).isEmpty());
}

void TestPcOnlineLine::refusedStoreStaysUnconfirmedInTheJournal()
{
    using SingleStartTest::StartLine;
    QVERIFY(StartLine::execOnRaceFile(QStringLiteral("CREATE TRIGGER refuseEvents BEFORE INSERT ON Events "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    DravoTest::expectMessage(QtCriticalMsg, QStringLiteral("EventsListModelEx::store"));
    DravoTest::expectMessage(QtWarningMsg, QStringLiteral("the passage was not stored"));
    const EventPtr refused = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 81);
    QVERIFY(m_line->settled());
    QVERIFY(StartLine::execOnRaceFile(QStringLiteral("DROP TRIGGER refuseEvents")));

    // The worker goes on: the next input is stored and settled; the refused
    // one stays in the journal for the next opening.
    const EventPtr next = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 82);
    QVERIFY(m_line->settled());
    DRAVO_TRY_VERIFY(m_line->storedOf(next));
    DRAVO_TRY_VERIFY(StartLine::journalRow(next)->getFlag() & RawEventsListModel::CONFIRMED_FLAG);
    QVERIFY(!m_line->storedOf(refused));
    QVERIFY(!(refused->getFlag() & EventFlags::CONFIRMED));
    QVERIFY(!(StartLine::journalRow(refused)->getFlag() & RawEventsListModel::CONFIRMED_FLAG));
}

void TestPcOnlineLine::enterOnThePageConfirmsThenADidNotFinish()
{
    program().setTimeToConfirm(6);
    const int heardBefore = m_line->heard().size();
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, nextTicks(), 52);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    QVERIFY(editTimer().isRunning());

    // The operator's Enter on the page, no field opened.
    QQuickWindow *window = m_line->open().app().getMainWindow();
    QVERIFY(window);
    auto *page = qobject_cast<QQuickItem *>(m_line->page());
    QVERIFY(page);
    window->requestActivate();
    page->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Return);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    QVERIFY(m_line->settled());
    const EventPtr passage = m_line->storedOf(input);
    QCOMPARE(passage->getBibNumber(), 52);
    QCOMPARE(m_line->recorder().reasonsOf(passage), QStringLiteral("0"));

    // The bib did not finish: asked, stored and sent.
    m_answer = Qt::Key_F2;
    QMetaObject::invokeMethod(m_line->page(), "declareDNF", Q_ARG(int, 52), Q_ARG(int, 1));
    QVERIFY(m_line->hears(heardBefore + 2));
    m_answer = Qt::Key_F3;
    QCOMPARE(m_line->heard().mid(heardBefore, 2), (QStringList{QStringLiteral("00052:0"), QStringLiteral("00052:A")}));
    const EventPtr declared = m_line->stored().last();
    QCOMPARE(declared->getBibNumber(), 52);
    QCOMPARE(declared->getFlag() & 0xffff, 260);
}

template struct DravoTest::Registration<TestPcOnlineLine>;

#include "tst_pconlineline.moc"
