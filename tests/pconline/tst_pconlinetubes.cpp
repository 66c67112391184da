// The PC-online worker over the tubes of a vintage-car stage: each car is
// followed from tube to tube (an impulse after the confirm time is the next
// tube, one within it the same tube), a further impulse inside a tube's
// window is linked to the window's owner and printed when the window
// closes, a manual input is sent and printed at once, and a car whose time
// between two tubes falls outside the reference window loses its bib. The
// clock is stepped: the windows close when it passes their deadlines.

#include "testmain.h"

#include "pconlinefixture.h"
#include "trywait.h"

#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "models/eventslistmodelex.h"
#include "models/nexttoslistmodelex.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using PcOnlineTest::EventPtr;

namespace {

constexpr qint64 SECOND = 50000;
constexpr int CONFIRM_SECONDS = 6;

} // namespace

class TestPcOnlineTubes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void carFollowedOverTheTubes();
    void carOutsideTheReferenceLosesItsBib();
    void reprintPrintsTheWholeWindow();
    void reprintNamesALaterRunOnce_data();
    void reprintNamesALaterRunOnce();
    void shortcutEndsTheWindowAndMarksTheNext();
    void singleTubeNumbersEveryImpulseForItsTube();

private:
    PrgPcOnline &program() { return m_line->program(); }
    RunningRace &race() { return *m_line->open().race(); }
    // The clock moves to ticks, and the worker's scan sees it.
    void clockTo(qint64 ticks)
    {
        m_clock->advance(ticks - DateTime::getDateTime());
        QVERIFY(m_line->settled());
    }

    EventPtr m_owner;
    EventPtr m_linked;
    std::unique_ptr<SteppedTickClock> m_clock;
    std::unique_ptr<PcOnlineTest::Line> m_line;
};

void TestPcOnlineTubes::initTestCase()
{
    m_clock = std::make_unique<SteppedTickClock>(QDateTime(QDate(2025, 5, 10), QTime(9, 0)));
    m_line = std::make_unique<PcOnlineTest::Line>(QStringLiteral("PC_AS"), QList<int>{1, 2, 3});
    QCOMPARE(program().configuration(), POEnum::AUTOSTORICHE);
    program().setTimeToConfirm(CONFIRM_SECONDS);
    // Three tubes: a car is followed until it passed the last.
    program().setTubesCount(3);
    program().setIsPrintSkippedEvents(true);
    // The stage's next-to list is its starting list.
    DRAVO_TRY_COMPARE(race().nextToModel->rowCount(), 3);
}

void TestPcOnlineTubes::cleanupTestCase()
{
    m_line.reset();
    m_clock.reset();
}

void TestPcOnlineTubes::carFollowedOverTheTubes()
{
    const qint64 start = DateTime::getDateTime();
    // Tube 0: the next car of the starting list.
    const EventPtr first = m_line->input(0, 0, start);
    QVERIFY(m_line->settled());
    const EventPtr owner0 = m_line->storedOf(first);
    QVERIFY(owner0);
    QCOMPARE(owner0->getLogicalChannel(), 0);
    const int bib = int(owner0->getBibNumber());
    QVERIFY(bib != 0);
    QCOMPARE(m_line->recorder().reasonsOf(owner0), QStringLiteral("0"));
    QVERIFY(m_line->worker().tube(0).deadline);

    // Past the confirm time the car is at the next tube, with its bib.
    clockTo(start + 20 * SECOND);
    QVERIFY(!m_line->worker().tube(0).deadline);
    const EventPtr second = m_line->input(0, 0, start + 20 * SECOND);
    QVERIFY(m_line->settled());
    const EventPtr owner1 = m_line->storedOf(second);
    QCOMPARE(owner1->getLogicalChannel(), 2);
    QCOMPARE(int(owner1->getBibNumber()), bib);
    QCOMPARE(owner1->getRun(), 1);
    QVERIFY(m_line->worker().tube(1).deadline);

    // Within the confirm time: the same tube, linked to its window's owner,
    // without bib and not printed before the window closes.
    const EventPtr third = m_line->input(0, 0, start + 22 * SECOND);
    QVERIFY(m_line->settled());
    const EventPtr linked = m_line->storedOf(third);
    QCOMPARE(linked->getLogicalChannel(), 2);
    QCOMPARE(linked->getBibNumber(), 0);
    QCOMPARE(linked->getAux(), boost::optional<qint64>(owner1->getRowIndex()));
    QCOMPARE(m_line->recorder().reasonsOf(linked), QStringLiteral("0"));
    QCOMPARE(m_line->recorder().formsOf(linked), QString());
    m_owner = owner1;
    m_linked = linked;

    // The window closes: both passages of the crossing are printed.
    clockTo(start + 30 * SECOND);
    DRAVO_TRY_COMPARE(m_line->recorder().formsOf(linked), QStringLiteral("9"));
    QVERIFY(m_line->recorder().formsOf(owner1).contains(QStringLiteral("9")));
    QVERIFY(!m_line->worker().tube(1).deadline);

    // A manual input at the next tube: sent and printed at once.
    const EventPtr manualInput = m_line->input(0, 1, start + 40 * SECOND);
    QVERIFY(m_line->settled());
    const EventPtr manual = m_line->storedOf(manualInput);
    QCOMPARE(manual->getLogicalChannel(), 5);
    QCOMPARE(manual->getBibNumber(), 0);
    QCOMPARE(m_line->recorder().reasonsOf(manual), QStringLiteral("0"));
    QVERIFY(!m_line->recorder().formsOf(manual).isEmpty());
    clockTo(start + 60 * SECOND);
}

void TestPcOnlineTubes::carOutsideTheReferenceLosesItsBib()
{
    // From tube 0 to tube 1 a car takes 10 s, give or take 1 s.
    QMap<int, RunningRace::ReferenceData> references;
    references.insert(1, RunningRace::ReferenceData{10 * SECOND, 1, 1});
    race().referenceData.set(references);

    const qint64 start = DateTime::getDateTime() + 60 * SECOND;
    clockTo(start);
    // The car before passed the last tube.
    QVERIFY(m_line->events().storeBasic(QVariant(), 3, 1, 4, 0, start - 10 * SECOND, 2));
    const EventPtr first = m_line->input(0, 0, start);
    QVERIFY(m_line->settled());
    const EventPtr atStart = m_line->storedOf(first);
    QCOMPARE(atStart->getLogicalChannel(), 0);
    QVERIFY(atStart->getBibNumber() != 0);

    // 30 s later at tube 1: far outside the window, so no bib.
    clockTo(start + 30 * SECOND);
    const EventPtr late = m_line->input(0, 0, start + 30 * SECOND);
    QVERIFY(m_line->settled());
    const EventPtr refused = m_line->storedOf(late);
    QCOMPARE(refused->getLogicalChannel(), 2);
    QCOMPARE(refused->getBibNumber(), 0);
    QCOMPARE(m_line->recorder().reasonsOf(refused), QStringLiteral("0"));
    QVERIFY(!m_line->recorder().formsOf(refused).isEmpty());
    race().referenceData.set({});
}

void TestPcOnlineTubes::reprintPrintsTheWholeWindow()
{
    QVERIFY(m_owner && m_linked);
    m_line->recorder().clear();
    // The events model asks for it after a car's passages changed run.
    program().reprintPassage(m_owner->getRowIndex());
    // The closing separator is the reprint's last piece: once it is out,
    // both forms are.
    DRAVO_TRY_COMPARE(m_line->recorder().printedText().count(QStringLiteral("________________________\r\n")), 2);
    QCOMPARE(m_line->recorder().formsOf(m_owner), QStringLiteral("9"));
    QCOMPARE(m_line->recorder().formsOf(m_linked), QStringLiteral("9"));
}

void TestPcOnlineTubes::reprintNamesALaterRunOnce_data()
{
    QTest::addColumn<bool>("window");

    QTest::newRow("a passage of its own") << false;
    QTest::newRow("a window of run 2") << true;
}

void TestPcOnlineTubes::reprintNamesALaterRunOnce()
{
    QFETCH(bool, window);

    const qint64 at = DateTime::getDateTime();
    const EventPtr owner = m_line->events().storeBasic(QVariant(), 2, 2, 2, 0, at, 2);
    const EventPtr linked = m_line->events().storeBasic(QVariant(), 0, 2, 2, 0, at + SECOND, 2);
    const EventPtr annulled = m_line->events().storeBasic(QVariant(), 0, 2, 2, 0, at + 2 * SECOND, 2 | Vek3Enum::QANN);
    QVERIFY(owner && linked && annulled);
    if (window) {
        for (const EventPtr &event : {owner, linked, annulled})
            event->setAux(boost::optional<qint64>(owner->getRowIndex()));
    }
    m_line->recorder().clear();
    program().reprintPassage(owner->getRowIndex());
    DRAVO_TRY_COMPARE(m_line->recorder().printedText().count(QStringLiteral("________________________\r\n")), 2);
    QCOMPARE(m_line->recorder().formsOf(owner), QStringLiteral("9"));
    QCOMPARE(m_line->recorder().formsOf(linked), window ? QStringLiteral("9") : QString());
    QCOMPARE(m_line->recorder().formsOf(annulled), QString());
    QCOMPARE(m_line->recorder().printedText().count(QStringLiteral("Run 2\r\n")), window ? 1 : 0);
}

void TestPcOnlineTubes::shortcutEndsTheWindowAndMarksTheNext()
{
    // Several tubes without following the cars: the shortcuts act.
    program().setTubesCount(0);
    const qint64 now = DateTime::getDateTime() + 100 * SECOND;
    clockTo(now);
    m_line->input(0, 0, now - 2 * SECOND, 2);
    QVERIFY(m_line->settled());
    QCOMPARE(m_line->worker().tube(0).deadline, boost::optional<qint64>(now + 4 * SECOND));

    // The first press ends the window now; the next two mark the end of
    // coming windows.
    for (int press = 0; press < 3; ++press)
        QMetaObject::invokeMethod(m_line->page(), "shortCutStartVintageCar");
    QVERIFY(m_line->settled());
    QVERIFY(m_line->worker().tube(0).armed);
    QCOMPARE(m_line->worker().tube(0).deadline, boost::optional<qint64>(now));

    // A passage after the marks opens the next window: the marks, not
    // later than it, are spent and its window lasts the confirm time.
    m_line->input(0, 0, now + SECOND, 3);
    QVERIFY(m_line->settled());
    QCOMPARE(m_line->worker().tube(0).deadline, boost::optional<qint64>(now + 7 * SECOND));
    QVERIFY(!m_line->worker().tube(0).armed);
    program().setTubesCount(3);
    clockTo(now + 10 * SECOND);
}

void TestPcOnlineTubes::singleTubeNumbersEveryImpulseForItsTube()
{
    // A single tube, as a "PC_A1" race has.
    program().setTubesCount(-1);
    const qint64 start = DateTime::getDateTime() + 100 * SECOND;
    clockTo(start);
    const struct
    {
        qint64 at;
        int logicalChannel;
        int stored;
    } impulses[] = {
        {0, 0, 0},
        // Within the confirm time: the same tube.
        {2, 0, 0},
        // Past it: the tube again, never a next one.
        {20, 0, 0},
        // A manual passage of that tube.
        {21, 1, 1},
    };
    for (const auto &impulse : impulses) {
        clockTo(start + impulse.at * SECOND);
        const EventPtr input = m_line->input(0, impulse.logicalChannel, start + impulse.at * SECOND);
        QVERIFY(m_line->settled());
        const EventPtr stored = m_line->storedOf(input);
        QVERIFY(stored);
        QCOMPARE(stored->getLogicalChannel(), impulse.stored);
    }
    clockTo(start + 40 * SECOND);
    program().setTubesCount(3);
}

template struct DravoTest::Registration<TestPcOnlineTubes>;

#include "tst_pconlinetubes.moc"
