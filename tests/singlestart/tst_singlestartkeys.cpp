// The program's keys over the running lines: the skip and lap modes, a
// digit opening the enabled line, the UI status of the line with the edit
// (the page's key hints follow it), the category key, the Menu key (one
// press leaves an entry that only waits for a bib; a digit the waiting entry
// took is not kept for the next one), edits in
// the events list, the lamp and start-light keys, a race driven from the
// keys; and a quit ending the lap line's wait for the start line.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "logcapture.h"
#include "sharedapplicationtest.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "devices/sema.h"
#include "devices/systemhw.h"
#include "entities/semaenum.h"
#include "entities/sienum.h"
#include "entities/startinglist.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/keyemitter.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "models/rankingslistmodelex.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QLoggingCategory>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QThread>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;

namespace {

constexpr qint64 LAP_TICKS = 1100000;
constexpr int WAIT_MS = 10000;
constexpr qint64 SECOND = 50000;
constexpr qint64 MINUTE = 60 * SECOND;
constexpr qint64 HOUR = 60 * MINUTE;

constexpr qint64 START_TICKS = 1000000;
constexpr qint64 NOT_VALID = 0x408030;
constexpr qint64 ANNULLED_FLAG = 32;
constexpr qint64 DID_NOT_START = 128;
constexpr qint64 DID_NOT_FINISH = 256;

// The valid passage of bib in run 1 on channel; null when none.
EventPtr passage(StartLine &line, int bib, int channel, qint64 excluded = NOT_VALID)
{
    return line.events().findPrevious(QVariant(), bib, 1, channel, EventPtr(), 0, excluded);
}

// The start field's focus opens its bib entry, as the operator's Tab or a
// return to the page does: nothing typed, no impulse held.
bool openIdleStartEntry(StartLine &line)
{
    QObject *field = line.open().page()->findChild<QObject *>(QStringLiteral("txtStartNumber"));
    if (!field || !QMetaObject::invokeMethod(field, "checkFocus"))
        return false;
    StartThread &start = line.start();
    return DravoTest::waitFor([&] { return start.keyControl().isWaitingForKey(); });
}

// A timing input of the lap line with its bib into buffer 2.
void lapImpulse(qint64 ticks, int channel, int bib)
{
    auto input = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    input->setTicks(boost::optional<qint64>(ticks));
    input->setLogicalChannel(channel);
    input->setPhysicalChannel(2);
    input->setBibNumber(bib);
    RawEventsListModel::putEventSafe(RawEventsListModel::LAP_BUFFER, input);
}

// The key pressed with Alt held on the device.
void altKey(StartLine &line, int key)
{
    SystemHw &hardware = *line.open().app().systemHw();
    hardware.setIsAltPressed(true);
    line.program().onKeyPressed(key, 0);
    hardware.setIsAltPressed(false);
}

// A time of day in ticks.
constexpr qint64 at(int hours, int minutes, int seconds)
{
    return hours * HOUR + minutes * MINUTE + seconds * SECOND;
}

} // namespace

class TestSingleStartKeys : public SingleStartTest::SharedApplicationTest
{
    Q_OBJECT

private slots:
    void init();
    void f2CyclesTheSkipModeAndStoresIt();
    void f5TogglesTheLapModeUnlessInFastEdit();
    void digitOpensTheEnabledLine();
    void editLineUiStatus_data();
    void editLineUiStatus();
    void digitsTypedFastReachTheEntryWhole();
    void f3OpensTheCategoryBoxOutsideGroupStarts_data();
    void f3OpensTheCategoryBoxOutsideGroupStarts();
    void menuKey();
    void menuLeavesAnEntryThatOnlyWaitsForABib();
    void aDigitTheWaitingEntryTookIsNotKeptForTheNext();
    void tableEditPostsTheLinesCodes();
    void lampKeyAsksToConfirmTheActiveLine();
    void startLightKey_data();
    void startLightKey();
    void quitEndsTheLapWaitForTheStartLine();
    void raceDrivenFromTheKeys();
};

void TestSingleStartKeys::init()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false"));
}

void TestSingleStartKeys::f2CyclesTheSkipModeAndStoresIt()
{
    StartLine line;
    QVERIFY(line.idle());
    RunningRace &race = line.open().race();
    const QList<int> modes{SIEnum::SKIP_AUTO, SIEnum::SKIP_SEMIAUTO, SIEnum::SKIP_ALL, SIEnum::NO_AUTOSKIP};
    for (int mode : modes) {
        line.program().onKeyPressed(Qt::Key_F2, 0);
        QCOMPARE(int(line.program().getAutoSkip()), mode);
        QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("AutoSkip"), -1), mode);
    }
}

void TestSingleStartKeys::f5TogglesTheLapModeUnlessInFastEdit()
{
    StartLine line;
    QVERIFY(line.settled());
    PrgSingleStart &program = line.program();
    program.stopThread->setEditStatus(SIEnum::STOP_EDIT_DISABLED);
    program.lapThread->setEditStatus(SIEnum::LAP_EDIT_ENABLED);
    program.setIsFastEditActive(true);
    program.onKeyPressed(Qt::Key_F5, 0);
    program.onKeyPressed(Qt::Key_F4, 0);
    QCOMPARE(program.getLapMode(), SIEnum::LAP_MODE_AUTO);
    program.setIsFastEditActive(false);
    program.onKeyPressed(Qt::Key_F5, 0);
    QCOMPARE(program.getLapMode(), SIEnum::LAP_MODE_MANUAL);
    RunningRace &race = line.open().race();
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("LapMode"), -1), int(SIEnum::LAP_MODE_MANUAL));
    program.onKeyPressed(Qt::Key_F5, 0);
    QCOMPARE(program.getLapMode(), SIEnum::LAP_MODE_AUTO);
}

void TestSingleStartKeys::digitOpensTheEnabledLine()
{
    StartLine line;
    QVERIFY(line.settled());
    PrgSingleStart &program = line.program();
    program.startThread->setEditStatus(SIEnum::START_EDIT_DISABLED);
    program.stopThread->setEditStatus(SIEnum::STOP_EDIT_DISABLED);
    program.lapThread->setEditStatus(SIEnum::LAP_EDIT_DISABLED);
    // No line enabled: nothing is pushed.
    program.onKeyPressed(Qt::Key_4, 0);
    QCOMPARE(line.open().app().keyEmitter().take(), 0);
    program.lapThread->setEditStatus(SIEnum::LAP_EDIT_ENABLED);
    program.onKeyPressed(Qt::Key_4, 0);
    QCOMPARE(program.lapThread->editStatus(), SIEnum::LAP_EDIT_ACTIVE);
    // The lap line opens its bib entry with the digit.
    QObject *field = line.open().page()->findChild<QObject *>(QStringLiteral("txtLapNumber"));
    DRAVO_TRY_VERIFY(program.lapThread->keyControl().getItem() == field && program.lapThread->keyControl().isWaitingForKey());
    QVERIFY(QMetaObject::invokeMethod(field, "keyPressed", Q_ARG(int, Qt::Key_Escape), Q_ARG(int, 0)));
}

void TestSingleStartKeys::editLineUiStatus_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("lap");
    QTest::addColumn<int>("status");

    QTest::newRow("the enabled finish line")
        << int(SIEnum::START_EDIT_DISABLED) << int(SIEnum::STOP_EDIT_ENABLED) << int(SIEnum::LAP_EDIT_DISABLED)
        << int(SIEnum::STATUS_STOP_NUMBER_EDIT);
    QTest::newRow("an active line before an enabled one")
        << int(SIEnum::START_EDIT_ENABLED) << int(SIEnum::STOP_EDIT_DISABLED) << int(SIEnum::LAP_EDIT_ACTIVE)
        << int(SIEnum::STATUS_LAP_NUMBER_EDIT);
    QTest::newRow("the start line first among enabled ones")
        << int(SIEnum::START_EDIT_ENABLED) << int(SIEnum::STOP_EDIT_ENABLED) << int(SIEnum::LAP_EDIT_DISABLED)
        << int(SIEnum::STATUS_START_NUMBER_EDIT);
    QTest::newRow("a suspended line holds no edit")
        << int(SIEnum::START_EDIT_SUSPENDED) << int(SIEnum::STOP_EDIT_DISABLED) << int(SIEnum::LAP_EDIT_DISABLED)
        << int(SIEnum::STATUS_DEFAULT);
}

// The page's hint bar asks for the status of the line that holds the edit
// once a line gave it up.
void TestSingleStartKeys::editLineUiStatus()
{
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(int, lap);
    QFETCH(int, status);

    StartLine line;
    // All three lines at rest: the finish line's first look sets its own
    // status and would overwrite the one set here.
    QVERIFY(line.settled());
    PrgSingleStart &program = line.program();
    program.startThread->setUiStatus(SIEnum::STATUS_START_NUMBER_EDIT);
    program.stopThread->setUiStatus(SIEnum::STATUS_STOP_NUMBER_EDIT);
    program.lapThread->setUiStatus(SIEnum::STATUS_LAP_NUMBER_EDIT);
    program.startThread->setEditStatus(SIEnum::EditStatus(start));
    program.stopThread->setEditStatus(SIEnum::EditStatus(stop));
    program.lapThread->setEditStatus(SIEnum::EditStatus(lap));
    QCOMPARE(program.editLineUiStatus(), status);
    program.startThread->setEditStatus(SIEnum::START_EDIT_DISABLED);
    program.lapThread->setEditStatus(SIEnum::LAP_EDIT_DISABLED);
}

// "12" and Return typed while the lap line is still opening its entry: the
// GUI thread is held from the first key until the worker shows the entry,
// so the other keys come while it binds its field.
void TestSingleStartKeys::digitsTypedFastReachTheEntryWhole()
{
    StartLine line;
    QVERIFY(line.settled());
    PrgSingleStart &program = line.program();
    LapThread &lap = *program.lapThread;
    program.setLapMode(SIEnum::LAP_MODE_MANUAL);
    program.startThread->setEditStatus(SIEnum::START_EDIT_DISABLED);
    program.stopThread->setEditStatus(SIEnum::STOP_EDIT_DISABLED);
    lap.setEditStatus(SIEnum::LAP_EDIT_ENABLED);
    QVERIFY(lap.uiStatus() != SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT);

    program.onKeyPressed(Qt::Key_1, 0);
    QDeadlineTimer deadline(WAIT_MS);
    while (lap.uiStatus() != SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    QCOMPARE(lap.uiStatus(), SIEnum::STATUS_LAP_NUMBER_NO_TIME_EDIT);
    program.onKeyPressed(Qt::Key_2, 0);
    program.onKeyPressed(Qt::Key_Return, 0);
    DRAVO_TRY_COMPARE(int(lap.typedNumber), 12);
    QObject *field = line.open().page()->findChild<QObject *>(QStringLiteral("txtLapNumber"));
    QCOMPARE(field->property("displayText").toString(), QStringLiteral("12"));
    QCOMPARE(line.open().app().keyEmitter().take(), 0);
}

void TestSingleStartKeys::f3OpensTheCategoryBoxOutsideGroupStarts_data()
{
    QTest::addColumn<int>("programType");
    QTest::addColumn<bool>("opened");

    QTest::newRow("single start") << 0 << true;
    QTest::newRow("group starts") << 1 << false;
}

void TestSingleStartKeys::f3OpensTheCategoryBoxOutsideGroupStarts()
{
    QFETCH(int, programType);
    QFETCH(bool, opened);

    StartLine line;
    QVERIFY(line.idle());
    AppTest::BoxDriver driver(line.open().fixture());
    line.open().race().setProgramType(programType);
    line.program().lapThread->setEditStatus(SIEnum::LAP_EDIT_DISABLED);
    // The box is asked on the GUI thread: it is answered from there.
    bool shown = false;
    driver.answerWhenOpen([&](QQuickItem *box) {
        shown = true;
        box->forceActiveFocus();
        driver.press(Qt::Key_Escape);
    });
    line.program().onKeyPressed(Qt::Key_F3, 0);
    QCOMPARE(shown, opened);
    DRAVO_TRY_VERIFY(!driver.openBox());
}

void TestSingleStartKeys::menuKey()
{
    StartLine line;
    QVERIFY(line.idle());
    PrgSingleStart &program = line.program();
    QSignalSpy closing(&program, &PrgSingleStart::closing);
    program.onKeyPressed(Qt::Key_Menu, Qt::AltModifier);
    QCOMPARE(closing.count(), 0);
    // A pending start edit refuses the quit; the program keeps running. The
    // operator's key ends the notice that says so.
    program.startThread->setEditStatus(SIEnum::START_EDIT_SUSPENDED);
    AppTest::BoxDriver boxes(line.open().fixture());
    boxes.answerWhenOpen([&](QQuickItem *) { boxes.press(Qt::Key_Escape); });
    program.onKeyPressed(Qt::Key_Menu, 0);
    QCOMPARE(closing.count(), 0);
    QVERIFY(!program.stopThread->isPaused());
    program.startThread->setEditStatus(SIEnum::START_EDIT_DISABLED);
    program.onKeyPressed(Qt::Key_Menu, 0);
    QCOMPARE(closing.count(), 1);
    QVERIFY(line.open().race().isExitProgram());
    QVERIFY(program.startThread->isPaused() && program.stopThread->isPaused() && program.lapThread->isPaused());
}

void TestSingleStartKeys::menuLeavesAnEntryThatOnlyWaitsForABib()
{
    StartLine line;
    QVERIFY(line.idle());
    PrgSingleStart &program = line.program();
    QVERIFY(openIdleStartEntry(line));
    QSignalSpy closing(&program, &PrgSingleStart::closing);
    // One press leaves the page; no notice asks to confirm anything.
    AppTest::BoxDriver boxes(line.open().fixture());
    program.onKeyPressed(Qt::Key_Menu, 0);
    QCOMPARE(closing.count(), 1);
    QVERIFY(!boxes.openBox());
    DRAVO_TRY_VERIFY(!program.startThread->isKeyEntryWaiting());
}

void TestSingleStartKeys::aDigitTheWaitingEntryTookIsNotKeptForTheNext()
{
    StartLine line;
    QVERIFY(line.idle());
    PrgSingleStart &program = line.program();
    KeyEmitter &keys = line.open().fixture().app().keyEmitter();
    QVERIFY(openIdleStartEntry(line));
    keys.clearKeys();
    // The field took the digit; the page hears it as well.
    program.onKeyPressed(Qt::Key_5, 0);
    QVERIFY(!keys.isContainingNumbers());
}

void TestSingleStartKeys::tableEditPostsTheLinesCodes()
{
    StartLine line;
    QVERIFY(line.idle());
    DravoTest::LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false\ndravo.singlestart.debug=true"));
    line.program().onTableViewEventChanged(-1);
    DRAVO_TRY_COMPARE(log.count(QtDebugMsg, QStringLiteral("StartThread takes code 5")), 1);
    DRAVO_TRY_COMPARE(log.count(QtDebugMsg, QStringLiteral("StopThread takes code 7")), 1);
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("LapThread takes code 7")), 0);
    // A lap's edit goes to the lap line.
    const EventPtr lap = line.events().storeBasic(QVariant(), 1, 1, 2, 2, LAP_TICKS, 2);
    QVERIFY(lap);
    int row = -1;
    for (int index = 0; index < line.events().rowCount(); ++index)
        if (line.events().get(index)->getidEvent() == lap->getidEvent())
            row = index;
    line.program().onTableViewEventChanged(row);
    DRAVO_TRY_COMPARE(log.count(QtDebugMsg, QStringLiteral("LapThread takes code 7")), 1);
}

void TestSingleStartKeys::lampKeyAsksToConfirmTheActiveLine()
{
    StartLine line;
    QVERIFY(line.settled());
    Sema *light = line.open().race().sema.load();
    QVERIFY(light);
    light->sequenceMode = SemaEnum::SEQUENCE_MODE_AUTO;
    light->setActivationTime();
    // Without Alt nothing happens.
    line.program().onHandleLampKey(false);
    QVERIFY(light->hasActivationTime());
    line.program().stopThread->setEditStatus(SIEnum::STOP_EDIT_ACTIVE);
    // The operator's key ends the notice of the line to confirm.
    AppTest::BoxDriver boxes(line.open().fixture());
    boxes.answerWhenOpen([&](QQuickItem *) { boxes.press(Qt::Key_Escape); });
    line.program().onHandleLampKey(true);
    QVERIFY(!light->hasActivationTime());
}

void TestSingleStartKeys::startLightKey_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("lightOn");
    QTest::addColumn<QTime>("now");
    // Afterwards: the light on, the new start (-1: not armed anew) and the
    // start time.
    QTest::addColumn<bool>("onAfter");
    QTest::addColumn<qint64>("nextStart");
    QTest::addColumn<qint64>("startTime");

    const int automatic = SemaEnum::SEQUENCE_MODE_AUTO;
    // Alpine ski: the first step lies 10 s before the start; a grid of two
    // minutes from 9:00.
    QTest::newRow("the next whole minute after now less the first step")
        << automatic << true << false << QTime(10, 0, 17, 300) << true << at(10, 1, 0) << at(10, 1, 0);
    QTest::newRow("10 s past 10:00:55 is past the minute")
        << automatic << true << false << QTime(10, 0, 55) << true << at(10, 2, 0) << at(10, 2, 0);
    QTest::newRow("light on: switched off")
        << automatic << true << true << QTime(10, 0, 17, 300) << false << qint64(-1) << at(9, 0, 0);
    QTest::newRow("no sequence running: nothing")
        << automatic << false << false << QTime(10, 0, 17, 300) << false << qint64(-1) << at(9, 0, 0);
    QTest::newRow("autostart: armed on the next competitor")
        << int(SemaEnum::SEQUENCE_MODE_AUTOSTART) << true << false << QTime(10, 0, 17, 300) << true << at(10, 5, 0)
        << at(9, 0, 0);
}

void TestSingleStartKeys::startLightKey()
{
    QFETCH(int, mode);
    QFETCH(bool, running);
    QFETCH(bool, lightOn);
    QFETCH(QTime, now);
    QFETCH(bool, onAfter);
    QFETCH(qint64, nextStart);
    QFETCH(qint64, startTime);

    SteppedTickClock clock(QDateTime(QDate(2026, 1, 10), now));
    const qint64 day = DateTime::getDateTime() / DateTime::QH24 * DateTime::QH24;
    StartLine line;
    QVERIFY(line.settled());
    PrgSingleStart &program = line.program();
    program.lapThread->setEditStatus(SIEnum::LAP_EDIT_DISABLED);
    Sema *light = line.open().race().sema.load();
    QVERIFY(light);
    light->setSequenceMode(SemaEnum::SemaSequenceMode(mode));
    light->setStartTime(at(9, 0, 0));
    light->setStartDate(day);
    light->setRepetitionTime(2 * MINUTE);
    if (running)
        light->setSequenceStatus(true);
    if (running && !lightOn)
        light->setIsOff(true);
    if (mode == SemaEnum::SEQUENCE_MODE_AUTOSTART) {
        auto item = Entities::EntityPtr<Entities::StartingList>::create();
        item->setStartTime(boost::optional<QDateTime>(QDateTime(QDate(2026, 1, 10), QTime(10, 5))));
        line.open().race().setSharedItem(item);
    }
    QSignalSpy refreshed(&program, &PrgSingleStart::uiStatusRefresh);
    QSignalSpy startTimeChanged(light, &Sema::startTimeChanged);

    program.onKeyPressed(Qt::Key_F4, 0);
    QCOMPARE(!light->isOff(), onAfter);
    QCOMPARE(light->getStartTime().toLongLong(), startTime);
    QCOMPARE(light->getStartDate().toLongLong(), day);
    QCOMPARE(refreshed.count(), running ? 1 : 0);
    if (nextStart < 0)
        return;
    QCOMPARE(light->sequenceBase(), boost::optional<qint64>(day + nextStart));
    QVERIFY(light->sequenceStatus());
    // A page showing the start time hears of the new one.
    if (startTime != at(9, 0, 0))
        QVERIFY(startTimeChanged.count() >= 1);
    const QString shown = QDateTime(QDate(2026, 1, 10), QTime(0, 0)).addMSecs(nextStart / 50).toString("hh:mm:ss");
    DRAVO_TRY_VERIFY(line.messages().contains(QStringLiteral("Next start: ") + shown));
}

void TestSingleStartKeys::quitEndsTheLapWaitForTheStartLine()
{
    StartLine line;
    QVERIFY(line.idle());
    line.program().setLapMode(SIEnum::LAP_MODE_MANUAL);
    line.start().setEditStatus(SIEnum::START_EDIT_ACTIVE);
    auto input = EventPtr::create(QUuid::createUuid().toString(QUuid::WithoutBraces));
    input->setTicks(boost::optional<qint64>(LAP_TICKS));
    input->setLogicalChannel(1);
    input->setPhysicalChannel(2);
    input->setBibNumber(3);
    RawEventsListModel::putEventSafe(RawEventsListModel::LAP_BUFFER, input);
    DRAVO_TRY_VERIFY(line.program().lapThread->waitingForStartEdit);
    DravoTest::LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=true"));
    line.program().closeThreads();
    QCOMPARE(line.program().lapThread, nullptr);
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("thread->wait")), 0);
    QVERIFY(line.storedAt(LAP_TICKS));
}

// Alt+D: the expected bib did not start; starts from impulses; a finish
// confirmed by its bib and Return; Alt+F: the athlete on course did not
// finish; the last lap's impulse finishes an athlete. Ranks follow the net
// times.
void TestSingleStartKeys::raceDrivenFromTheKeys()
{
    LineOptions options;
    options.prepare = [](RunningRace &race) { race.setLapToBeStop(2); };
    // Starts are taken at once; finishes wait for the operator.
    options.startEditTime = 1;
    StartLine line(options);
    QVERIFY(line.idle());
    RankingsListModelEx &rankings = *line.open().race().realTimeRankingModel;
    rankings.redoRanking(false, false);
    StopThread &stop = *line.program().stopThread;

    altKey(line, Vek3Enum::QKEY_D);
    DRAVO_TRY_VERIFY(passage(line, 1, Vek3Enum::QSTART, ANNULLED_FLAG));
    QVERIFY(passage(line, 1, Vek3Enum::QSTART, ANNULLED_FLAG)->getFlag() & DID_NOT_START);
    QVERIFY(line.idle());
    for (int bib = 2; bib <= 4; ++bib) {
        line.impulse(START_TICKS + (bib - 2) * 10 * SECOND);
        DRAVO_TRY_VERIFY(passage(line, bib, Vek3Enum::QSTART));
        QVERIFY(line.idle());
    }

    // Bib 2: 60 s.
    DRAVO_TRY_COMPARE(int(stop.stopNumber), 2);
    line.finishImpulse(START_TICKS + 60 * SECOND);
    QVERIFY(line.type("txtStopNumber", QStringLiteral("2"), Qt::Key_Return));
    DRAVO_TRY_VERIFY(passage(line, 2, Vek3Enum::QSTOP));
    DRAVO_TRY_COMPARE(rankings.getRank(2, 1), 1);

    // Alt+F is refused while the page's focus holds the finish line's bib
    // entry: the operator leaves it and presses again.
    DRAVO_TRY_COMPARE(int(stop.stopNumber), 3);
    QObject *stopField = line.open().page()->findChild<QObject *>(QStringLiteral("txtStopNumber"));
    QVERIFY(DravoTest::waitFor([&] {
        if (passage(line, 3, Vek3Enum::QSTOP, ANNULLED_FLAG))
            return true;
        if (stop.isKeyEntryWaiting())
            QMetaObject::invokeMethod(stopField, "keyPressed", Q_ARG(int, Qt::Key_Escape), Q_ARG(int, 0));
        else if (stop.step() == 0 && int(stop.stopNumber) == 3)
            altKey(line, Vek3Enum::QKEY_F);
        return false;
    }));
    QVERIFY(passage(line, 3, Vek3Enum::QSTOP, ANNULLED_FLAG)->getFlag() & DID_NOT_FINISH);

    // Bib 4, started at 20 s, ends its second and last lap after 50 s.
    lapImpulse(START_TICKS + 45 * SECOND, 1, 4);
    DRAVO_TRY_VERIFY(passage(line, 4, 1));
    lapImpulse(START_TICKS + 70 * SECOND, 2, 4);
    DRAVO_TRY_VERIFY(passage(line, 4, Vek3Enum::QSTOP));
    QCOMPARE(*passage(line, 4, Vek3Enum::QSTOP)->getTicks() - *passage(line, 4, Vek3Enum::QSTART)->getTicks(),
             50 * SECOND);
    DRAVO_TRY_COMPARE(rankings.getRank(4, 1), 1);
    DRAVO_TRY_COMPARE(rankings.getRank(2, 1), 2);
    QCOMPARE(rankings.getRank(3, 1), 0);
    QCOMPARE(rankings.getRank(1, 1), 0);
}

template struct DravoTest::Registration<TestSingleStartKeys>;
#include "tst_singlestartkeys.moc"
