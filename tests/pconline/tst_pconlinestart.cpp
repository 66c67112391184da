// The PC-online worker in start mode, on its own timing page: an input of
// the stop line is no passage but the start light's command (the sequence
// stopped and started again, each with its printout and marker event), and
// a start takes the bib selected in the next-to list and the race's run.

#include "testmain.h"
#include "trywait.h"

#include "answeringbox.h"
#include "pconlinefixture.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "devices/sema.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "models/eventflags.h"
#include "models/eventslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using PcOnlineTest::EventPtr;

namespace {

// Ticks per second, so one tick is 20 microseconds and 120 * SECOND is 6,000,000 ticks.
constexpr qint64 SECOND = 50000;

} // namespace

// One line, opened in initTestCase, serves all the test functions, so stored events, settings and
// the current run carry over from one to the next. The tests therefore count stored events from a
// baseline or find them by their input, and move m_ticks on for each new event.
class TestPcOnlineStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_line.reset(); }

    void stopLineTogglesTheSequence();
    void startTakesTheSelectedBib();
    void refusedStartComesBackWithoutBib();
    void runEntryAnnulsTheStartWithTheOfferedKey_data();
    void runEntryAnnulsTheStartWithTheOfferedKey();

private:
    PrgPcOnline &program() { return m_line->program(); }
    RunningRace &race() { return *m_line->open().race(); }
    // Loaded anew at each call and dereferenced unchecked, so the open race must have a light.
    Sema &light() { return *race().sema.load(); }

    // The application is handed a pointer to this box, so it stands before m_line: members are
    // destroyed in reverse order, and the line goes first.
    RaceTest::AnsweringBox m_box;
    // The box's lambda reads this when a question comes, so a test sets it before the action that
    // asks.
    int m_answer = Qt::Key_F3;
    std::unique_ptr<PcOnlineTest::Line> m_line;
    // Starts at 32400 s, that is 09:00:00 or 1,620,000,000 ticks, and is raised before each use:
    // the first event is at 09:00:01.
    qint64 m_ticks = 32400 * SECOND;
};

// Qt Test skips the test functions when a check here fails, so a line in another mode or on
// another page is caught before they run.
void TestPcOnlineStart::initTestCase()
{
    m_line = std::make_unique<PcOnlineTest::Line>(QStringLiteral("PC_SA"));
    m_box.answer = [this](const QString &) { return m_answer; };
    m_line->open().app().messageBox().setMessageBox(&m_box);
    QCOMPARE(program().configuration(), POEnum::START_MODE);
    QVERIFY(m_line->page());
    QCOMPARE(m_line->page()->objectName(), QStringLiteral("prgPcOnlineStart"));
    QVERIFY(m_line->field("txtRun"));
}

void TestPcOnlineStart::stopLineTogglesTheSequence()
{
    // An automatic sequence runs.
    const qint64 now = DateTime::getDateTime();
    // Integer division drops the part of the day gone by, leaving the last multiple of QH24 not
    // after now. Start date and start time below add up to now again.
    const qint64 day = now / DateTime::QH24 * DateTime::QH24;
    light().setSequenceMode(SemaEnum::SEQUENCE_MODE_AUTO);
    light().setStartTime(now - day);
    light().setStartDate(day);
    light().setRepetitionTime(120 * SECOND);
    light().setSequenceStatus(true);
    light().setIsOff(false);
    QVERIFY(light().sequenceStatus());
    const int storedBefore = m_line->stored().size();

    // The rows depend on their order: the first input finds the sequence running and stops it, the
    // second finds it stopped and starts it.
    const struct
    {
        bool offAfter;
        qint64 marker;
        QString printed;
    } steps[] = {{true, 12, QStringLiteral("Seq. stopped!")}, {false, 9, QStringLiteral("Seq. started!")}};
    int made = 0;
    for (const auto &step : steps) {
        // Without this the second step would still see the text printed by the first.
        m_line->recorder().clear();
        const qint64 ticks = (m_ticks += SECOND);
        const EventPtr stop = m_line->input(1, Vek3Enum::QSTOP, ticks);
        QVERIFY(m_line->settled());
        QCOMPARE(light().isOff(), step.offAfter);
        // No passage of the stop line; its marker at its time instead.
        QVERIFY(!m_line->storedOf(stop));
        DRAVO_TRY_VERIFY(stop->getFlag() & EventFlags::CONFIRMED);
        ++made;
        // One event more per input: storedBefore + 1 after the first, + 2 after the second. A stop
        // stored beside its marker would break the count.
        DRAVO_TRY_COMPARE(m_line->stored().size(), storedBefore + made);
        const EventPtr marker = m_line->stored().last();
        // Only the low byte tells the marker's kind; the mask leaves out the flag bits above it.
        QCOMPARE(marker->getFlag() & 0xff, step.marker);
        QCOMPARE(marker->getBibNumber(), 0);
        QCOMPARE(marker->getLogicalChannel(), 0);
        QCOMPARE(marker->getTicks(), boost::optional<qint64>(ticks));
        QVERIFY(m_line->recorder().printedText().contains(step.printed));
    }
    light().setSequenceStatus(false);
    light().setIsOff(true);
}

void TestPcOnlineStart::startTakesTheSelectedBib()
{
    program().setTimeToConfirm(0);
    race().setCurrentRun(1);
    program().onNextItemSelected(3, 1, 0);
    // The selection must have reached the page before the impulse comes, or the start could be
    // taken without bib 3.
    DRAVO_TRY_COMPARE(m_line->field("txtBibNumber")->property("text").toString(), QStringLiteral("3"));
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, m_ticks += SECOND);
    QVERIFY(m_line->settled());
    const EventPtr start = m_line->storedOf(input);
    QVERIFY(start);
    QCOMPARE(start->getBibNumber(), 3);
    QCOMPARE(start->getRun(), 1);
    QCOMPARE(start->getFlag() & 0x7, 1);
    // Compared by id, so it holds even if lastStart and the stored event are different objects.
    QCOMPARE(program().lastStart->getidEvent(), start->getidEvent());
    QCOMPARE(m_line->recorder().reasonsOf(start), QStringLiteral("0"));
}

void TestPcOnlineStart::refusedStartComesBackWithoutBib()
{
    program().setTimeToConfirm(0);
    program().setCheckEventExist(true);
    race().setCurrentRun(1);
    program().onNextItemSelected(4, 1, 0);
    DRAVO_TRY_COMPARE(m_line->field("txtBibNumber")->property("text").toString(), QStringLiteral("4"));
    // Another station started bib 4 in this run meanwhile.
    QVERIFY(m_line->events().storeBasic(QVariant(), 4, 1, Vek3Enum::QSTART, 0, m_ticks += SECOND, 1));
    m_line->recorder().clear();

    // Refused as a duplicate, the input goes back to its buffer and comes
    // again without the refused bib: stored once, without bib.
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, m_ticks += SECOND);
    QVERIFY(m_line->settled());
    DRAVO_TRY_VERIFY(m_line->storedOf(input));
    QVERIFY(m_line->recorder().printedText().contains(QStringLiteral("!!EVENT ALREADY EXIST!!")));
    // storedOf hands back a single event and could not show a second copy, so the ids are counted
    // over the whole list.
    int copies = 0;
    for (const EventPtr &event : m_line->stored())
        copies += event->getidEvent() == input->getidEvent() ? 1 : 0;
    QCOMPARE(copies, 1);
    QCOMPARE(m_line->storedOf(input)->getBibNumber(), 0);
    // The refused bib must also leave the page, so that it is not offered to the next start.
    QCOMPARE(m_line->field("txtBibNumber")->property("text").toString(), QString());
    QVERIFY(input->getFlag() & EventFlags::CONFIRMED);
    // The line is shared, so the check is switched off again for the tests that follow.
    program().setCheckEventExist(false);
}

void TestPcOnlineStart::runEntryAnnulsTheStartWithTheOfferedKey_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("annulled");

    QTest::newRow("F3, the key offered, annuls") << int(Qt::Key_F3) << true;
    QTest::newRow("Quit keeps the start") << int(Qt::Key_F2) << false;
}

void TestPcOnlineStart::runEntryAnnulsTheStartWithTheOfferedKey()
{
    QFETCH(int, answer);
    QFETCH(bool, annulled);

    m_answer = answer;
    // Static, so it keeps counting over the data rows: 21 for the first, 22 for the second. Each
    // row thus gets a bib without events left by the row before.
    static int bib = 20;
    ++bib;
    race().setCurrentRun(2);
    const EventPtr start = m_line->events().storeBasic(QVariant(), bib, 1, Vek3Enum::QSTART, 0, m_ticks += SECOND, 1);
    // A second event of the same bib and run, to show that the answer covers the bib's whole run
    // and not the start alone.
    const EventPtr lap = m_line->events().storeBasic(QVariant(), bib, 1, Vek3Enum::QLAP1, 0, m_ticks += SECOND, 2);
    QVERIFY(start && lap);
    // Selected although started: the worker checks.
    program().setCheckEventExist(true);
    program().onNextItemSelected(bib, 1, 0);
    DRAVO_TRY_COMPARE(m_line->field("txtBibNumber")->property("text").toString(), QString::number(bib));
    // The selection named run 1, so run 2 is set again: typing 1 is then a real change, and Quit
    // has a run to stay at.
    race().setCurrentRun(2);

    // Run 1 typed for a bib that started in run 1.
    QMetaObject::invokeMethod(m_line->field("txtRun"), "checkFocus");
    QVERIFY(m_line->type("txtRun", QStringLiteral("1"), Qt::Key_Return));
    QVERIFY(m_line->settled());
    QVERIFY(m_box.questions.last().startsWith(QStringLiteral("!!!ATTENTION EVENT ALREADY EXIST!!!")));
    // The captions come joined by '|', and index 2 is the third of them. With fewer captions
    // value(2) gives an empty string, so the check fails without reading past the end.
    QVERIFY(m_box.captions.last().split('|').value(2) == QStringLiteral("Annul Event"));
    // Read back from the model by row index, so the check does not rely on the pointer got when
    // storing.
    DRAVO_TRY_COMPARE(bool(m_line->events().getEventByRowIndex(start->getRowIndex())->getFlag() & Vek3Enum::QANN),
                 annulled);
    QCOMPARE(bool(m_line->events().getEventByRowIndex(lap->getRowIndex())->getFlag() & Vek3Enum::QANN), annulled);
    // Annulling frees run 1 for the bib and the typed run is taken; otherwise the race stays in
    // run 2 and the field must show 2 again.
    QCOMPARE(race().currentRun(), annulled ? 1u : 2u);
    QCOMPARE(m_line->field("txtRun")->property("text").toString(), QString::number(race().currentRun()));
    program().setCheckEventExist(false);
}

// An explicit instantiation defines the template's members, static ones included, although nothing
// else here uses them.
template struct DravoTest::Registration<TestPcOnlineStart>;

#include "tst_pconlinestart.moc"
