// The 100 ms refresh of the single-start page over an open race: the line
// memories, the displayboard's status blink, the start-light lamps, no
// signal without a change, and the running stop time's day text.

#include "testmain.h"

#include "raceevents.h"
#include "sharedapplicationtest.h"
#include "singlestartfixture.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "devices/sema.h"
#include "entities/semaenum.h"
#include "intake/raweventslistmodel.h"
#include "programs/singlestart/prgsinglestart.h"
#include "race/cyclichandlerex.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using SingleStartTest::SingleStartRace;

namespace {

constexpr int BOARD_GROUP_0_RUNNING_TIME_ENTRY = 3;

// Gives the first argument of the newest signal, or a null string when none came. A null QString
// compares equal to an empty one, so an expected empty text does not prove that a signal was sent.
QString lastText(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QString() : spy.last().at(0).toString();
}

} // namespace

class TestSingleStartRefresh : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void memoriesCountBufferedAndLockedInputs();
    void boardStatusBlinksWhileARunningTimeShows();
    void lampsFollowTheStartLight();
    void stopTimeShowsDaysFromOneDayOn();
};

void TestSingleStartRefresh::memoriesCountBufferedAndLockedInputs()
{
    SingleStartRace open(QStringLiteral("SI_AS"));
    PrgSingleStart &program = open.program();
    QSignalSpy start(&program, &PrgSingleStart::startMemoryChanged);
    QSignalSpy stop(&program, &PrgSingleStart::stopMemoryChanged);
    for (int n = 0; n < 5; ++n)
        RawEventsListModel::generateEvent(0, 0);
    program.onCyclicRefresh(0);
    QCOMPARE(lastText(start), QStringLiteral("5"));
    QCOMPARE(lastText(stop), QStringLiteral("0"));

    // Unchanged: nothing is emitted.
    const int before = start.count() + stop.count();
    program.onCyclicRefresh(0);
    QCOMPARE(start.count() + stop.count(), before);

    open.race().setLineLocked(true, 0);
    program.onCyclicRefresh(0);
    QCOMPARE(lastText(start), QStringLiteral("5#0"));
    // Buffer 3 feeds the count behind "#", so the text goes from "5#0" to "5#2" while the first
    // count stays at 5.
    for (int n = 0; n < 2; ++n) {
        auto event = RaceTest::makeEvent(open.race(), 0, 1, 0, 1000 + n);
        RawEventsListModel::putEventSafe(3, event);
    }
    program.onCyclicRefresh(0);
    QCOMPARE(lastText(start), QStringLiteral("5#2"));
    open.race().setLineLocked(false, 0);
}

// Joins the status texts of 32 refreshes into one string, so that the comparison covers both the
// length and the phase of the blink.
void TestSingleStartRefresh::boardStatusBlinksWhileARunningTimeShows()
{
    SingleStartRace open(QStringLiteral("SI_AS"));
    PrgSingleStart &program = open.program();
    RunningDisplayboard &board = *open.race().displayboard;
    CyclicHandlerEx &cyclic = *open.app().cyclicHandler();
    QSignalSpy status(&program, &PrgSingleStart::statusDisplayboardChanged);
    QSignalSpy number(&program, &PrgSingleStart::numberDisplayboardChanged);

    board.lastCommand.set({512, 65535});
    // The service pass shows the athlete asked for.
    board.requested.update([](RunningDisplayboard::Shown &requested) { requested.bib = 21; });
    board.shown.update([](RunningDisplayboard::Shown &shown) { shown.bib = 21; });
    // The callback does nothing, as the entry only has to be running during the refreshes. It is
    // stopped before the texts are compared, because a failed QCOMPARE leaves the function at
    // once.
    QVERIFY(cyclic.startCyclicEvent(BOARD_GROUP_0_RUNNING_TIME_ENTRY, 0, 100, 100, 0, [](unsigned) {}, 5000));
    const QString pattern = QStringLiteral("1111222211112222");
    QString shown;
    for (int refresh = 1; refresh <= 32; ++refresh) {
        program.onCyclicRefresh(0);
        shown += lastText(status);
    }
    cyclic.stopCyclicEvent(BOARD_GROUP_0_RUNNING_TIME_ENTRY);
    // The first refresh falls on the second place of the pattern: 15 characters, then a full 16,
    // then 1 make 32. That is three 1s, seven groups of four and a final 1, hence nine signals.
    QCOMPARE(shown, (pattern.mid(1) + pattern + pattern.left(1)));
    // Signals only where the text changed: 1, 2, 1, 2, ... (every 4 refreshes).
    QCOMPARE(status.count(), 9);
    QCOMPARE(lastText(number), QStringLiteral("21"));

    const struct
    {
        int code;
        int channel;
        const char *text;
    } results[] = {{128, 65535, "T"}, {128, 3, "L"}, {0, 65535, ""}};
    // The channel matters as well as the code: 128 gives "T" with 65535 but "L" with 3.
    for (const auto &result : results) {
        board.lastCommand.set({result.code, result.channel});
        program.onCyclicRefresh(0);
        QCOMPARE(lastText(status), QLatin1String(result.text));
    }
    board.lastCommand.set({64, 65535});
    program.onCyclicRefresh(0);
    QCOMPARE(lastText(number), QString());
}

void TestSingleStartRefresh::lampsFollowTheStartLight()
{
    SingleStartRace open(QStringLiteral("SI_AS"));
    PrgSingleStart &program = open.program();
    Sema &light = *open.race().sema;
    QSignalSpy red(&program, &PrgSingleStart::semaRedChanged);
    QSignalSpy yellow(&program, &PrgSingleStart::semaYellowChanged);
    QSignalSpy green(&program, &PrgSingleStart::semaGreenChanged);
    QSignalSpy text(&program, &PrgSingleStart::semaTimeChanged);
    // QList::last() needs an entry, so the first refresh must signal all three lamps, the dark
    // ones too.
    const auto lamps = [&] {
        return QStringLiteral("%1%2%3")
            .arg(red.last().at(0).toBool() ? 'R' : '-')
            .arg(yellow.last().at(0).toBool() ? 'Y' : '-')
            .arg(green.last().at(0).toBool() ? 'G' : '-');
    };
    // Dark steps stand between red, green and yellow, so a lamp that failed to go out would show
    // in the next text.
    const struct
    {
        int color;
        const char *lamps;
    } steps[] = {{SemaEnum::SEMA_COLOR_RED, "R--"},         {SemaEnum::NO_SEMA_COLOR, "---"},
                 {SemaEnum::SEMA_COLOR_GREEN, "--G"},       {SemaEnum::SEMA_COLOR_OFF, "---"},
                 {SemaEnum::SEMA_COLOR_YELLOW_PIXEL, "-Y-"}, {SemaEnum::SEMA_COLOR_PIXEL, "-Y-"}};
    for (const auto &step : steps) {
        // The time text is the same in every step, so six refreshes give one semaTimeChanged in
        // total.
        light.setSemaTime(QStringLiteral("00:10"), step.color);
        program.onCyclicRefresh(0);
        QCOMPARE(lamps(), QLatin1String(step.lamps));
    }
    QCOMPARE(text.count(), 1);
    const int signalsBefore = red.count() + yellow.count() + green.count();
    program.onCyclicRefresh(0);
    QCOMPARE(red.count() + yellow.count() + green.count(), signalsBefore);
}

void TestSingleStartRefresh::stopTimeShowsDaysFromOneDayOn()
{
    SingleStartRace open(QStringLiteral("SI_AS"));
    PrgSingleStart &program = open.program();
    // The test deletes this object and clears the pointer before it compares anything, since a
    // failed comparison would return early and leave both behind.
    program.stopThread = new StopThread(&program);
    QSignalSpy stopTime(&program, &PrgSingleStart::stopTimeChanged);
    // One clock reading serves both starts. The first lies a day and 50000 ticks back and gives
    // the day text "1"; the second lies only 50000 back and gives an empty day text.
    const qint64 now = DateTime::getDateTime();
    program.onCourse.startEvent = RaceTest::makeEvent(open.race(), 5, 1, 0, now - DateTime::QH24 - 50000);
    program.onStopRunningTimeTick(0);
    program.onCourse.startEvent = RaceTest::makeEvent(open.race(), 5, 1, 0, now - 50000);
    program.onStopRunningTimeTick(0);
    program.onCourse.startEvent.reset();
    delete program.stopThread;
    program.stopThread = nullptr;
    QCOMPARE(stopTime.count(), 2);
    QCOMPARE(stopTime.at(0).at(1).toString(), QStringLiteral("1"));
    QCOMPARE(stopTime.at(1).at(1).toString(), QString());
    QVERIFY(!stopTime.at(1).at(0).toString().isEmpty());
}

template struct DravoTest::Registration<TestSingleStartRefresh>;

#include "tst_singlestartrefresh.moc"
