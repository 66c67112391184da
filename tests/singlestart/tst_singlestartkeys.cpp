// The program's keys over the running lines: the skip and lap modes, a
// digit opening the enabled line, the Menu key, edits in the events list,
// the lamp key; and a quit ending the lap line's wait for the start line.

#include "testmain.h"

#include "logcapture.h"
#include "startlinefixture.h"

#include "app/application.h"
#include "app/queuemessage.h"
#include "app/utils.h"
#include "devices/sema.h"
#include "entities/semaenum.h"
#include "entities/sienum.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/singlestart/lapthread.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "programs/singlestart/stopthread.h"
#include "race/runningrace.h"

#include <QLoggingCategory>
#include <QQuickItem>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

using namespace Wenlo::Vek3::UI;
using namespace Wenlo::Vek3;
using SingleStartTest::EventPtr;
using SingleStartTest::StartLine;

namespace {

constexpr qint64 LAP_TICKS = 1100000;

} // namespace

class TestSingleStartKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void f2CyclesTheSkipModeAndStoresIt();
    void f5TogglesTheLapModeUnlessInFastEdit();
    void digitOpensTheEnabledLine();
    void menuKey();
    void tableEditPostsTheLinesCodes();
    void lampKeyAsksToConfirmTheActiveLine();
    void quitEndsTheLapWaitForTheStartLine();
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
    QVERIFY(line.idle());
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
    QVERIFY(line.idle());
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
    QTRY_VERIFY(program.lapThread->keyControl().getItem() == field);
    QVERIFY(QMetaObject::invokeMethod(field, "keyPressed", Q_ARG(int, Qt::Key_Escape), Q_ARG(int, 0)));
}

void TestSingleStartKeys::menuKey()
{
    StartLine line;
    QVERIFY(line.idle());
    PrgSingleStart &program = line.program();
    QSignalSpy closing(&program, &PrgSingleStart::closing);
    program.onKeyPressed(Qt::Key_Menu, Qt::AltModifier);
    QCOMPARE(closing.count(), 0);
    // A pending start edit refuses the quit; the program keeps running.
    program.startThread->setEditStatus(SIEnum::START_EDIT_SUSPENDED);
    program.onKeyPressed(Qt::Key_Menu, 0);
    QCOMPARE(closing.count(), 0);
    QVERIFY(!program.stopThread->isPaused());
    program.startThread->setEditStatus(SIEnum::START_EDIT_DISABLED);
    program.onKeyPressed(Qt::Key_Menu, 0);
    QCOMPARE(closing.count(), 1);
    QVERIFY(line.open().race().isExitProgram());
    QVERIFY(program.startThread->isPaused() && program.stopThread->isPaused() && program.lapThread->isPaused());
}

void TestSingleStartKeys::tableEditPostsTheLinesCodes()
{
    StartLine line;
    QVERIFY(line.idle());
    DravoTest::LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=false\ndravo.singlestart.debug=true"));
    line.program().onTableViewEventChanged(-1);
    QTRY_COMPARE(log.count(QtDebugMsg, QStringLiteral("StartThread takes code 5")), 1);
    QTRY_COMPARE(log.count(QtDebugMsg, QStringLiteral("StopThread takes code 7")), 1);
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("LapThread takes code 7")), 0);
    // A lap's edit goes to the lap line.
    const EventPtr lap = line.events().storeBasic(QVariant(), 1, 1, 2, 2, LAP_TICKS, 2);
    QVERIFY(lap);
    int row = -1;
    for (int index = 0; index < line.events().rowCount(); ++index)
        if (line.events().get(index)->getidEvent() == lap->getidEvent())
            row = index;
    line.program().onTableViewEventChanged(row);
    QTRY_COMPARE(log.count(QtDebugMsg, QStringLiteral("LapThread takes code 7")), 1);
}

void TestSingleStartKeys::lampKeyAsksToConfirmTheActiveLine()
{
    StartLine line;
    QVERIFY(line.idle());
    Sema *light = line.open().race().sema.load();
    QVERIFY(light);
    light->sequenceMode = SemaEnum::SEQUENCE_MODE_AUTO;
    light->setActivationTime();
    // Without Alt nothing happens.
    line.program().onHandleLampKey(false);
    QVERIFY(light->hasActivationTime());
    line.program().stopThread->setEditStatus(SIEnum::STOP_EDIT_ACTIVE);
    line.program().onHandleLampKey(true);
    QVERIFY(!light->hasActivationTime());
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
    QTRY_VERIFY(line.program().lapThread->waitingForStartEdit);
    DravoTest::LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("dravo.*.debug=true"));
    line.program().closeThreads();
    QCOMPARE(line.program().lapThread, nullptr);
    QCOMPARE(log.count(QtDebugMsg, QStringLiteral("thread->wait")), 0);
    QVERIFY(line.storedAt(LAP_TICKS));
}

template struct DravoTest::Registration<TestSingleStartKeys>;
#include "tst_singlestartkeys.moc"
