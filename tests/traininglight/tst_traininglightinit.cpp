// The training-light page's showings: the first init makes one paused
// worker on "trainingLightThread", a later one resumes it, has it reload and
// polls the start light as cyclic event 7; the first poll after any init
// shows all four lamp signals; the lamp colours; leaving the page.

#include "testmain.h"
#include "trywait.h"

#include "boxdriver.h"
#include "openrace.h"
#include "testpage.h"

#include "devices/sema.h"
#include "entities/semaenum.h"
#include "entities/vek3enum.h"
#include "intake/keycontrol.h"
#include "models/eventslistmodelex.h"
#include "programs/traininglight/prgtraininglight.h"
#include "programs/traininglight/traininglightthread.h"
#include "race/cyclichandlerex.h"
#include "race/runningrace.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;

namespace {

// A page with one entry field for the worker's key control.
const QByteArray ENTRY_PAGE = R"(
import QtQuick 2.15
import "qrc:/customcontrols"

Item {
    width: 400
    height: 200
    property bool isShowFastBarCommand: false
    LineInput {
        objectName: "field"
        focus: true
        width: 240
    }
}
)";

// The lamp signals of one poll.
struct Lamps
{
    explicit Lamps(PrgTrainingLight &program)
        : red(&program, &PrgTrainingLight::semaRedChanged)
        , yellow(&program, &PrgTrainingLight::semaYellowChanged)
        , green(&program, &PrgTrainingLight::semaGreenChanged)
        , text(&program, &PrgTrainingLight::semaTimeChanged)
    {
    }
    int count() const { return red.count() + yellow.count() + green.count() + text.count(); }
    // The last value each lamp was given; false for none.
    static bool lastOn(const QSignalSpy &spy) { return !spy.isEmpty() && spy.last().at(0).toBool(); }

    QSignalSpy red;
    QSignalSpy yellow;
    QSignalSpy green;
    QSignalSpy text;
};

} // namespace

class TestTrainingLightInit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_shared = std::make_unique<RaceTest::SharedApplication>(); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_shared.reset(); }

    void firstInitMakesOnePausedWorker();
    void laterInitResumesReloadsAndPolls();
    void firstPollAfterAnyInitShowsEveryLamp();
    void lampColours_data();
    void lampColours();
    void leavingPausesAndStopsThePoll();
    void leavingIsRefusedWhileAnEntryWaits();
    void closingStopsTheWorker();
    void quitEndsAnOpenDeclaration();

private:
    PrgTrainingLight &program() { return *m_open->race()->prgTrainingLight; }
    Sema &light() { return *m_open->race()->sema.load(); }

    std::unique_ptr<RaceTest::SharedApplication> m_shared;
    std::unique_ptr<RaceTest::OpenRace> m_open;
    std::unique_ptr<CyclicHandlerEx> m_handler;
    QObject m_form;
};

void TestTrainingLightInit::init()
{
    m_open = std::make_unique<RaceTest::OpenRace>(QStringLiteral("TL_TR"));
    // A scheduler of the test's own: nothing runs on it unless stepped.
    m_handler = std::make_unique<CyclicHandlerEx>(CyclicHandler::TickSource::Caller);
    m_handler->process();
    program().useCyclicHandler(m_handler.get());
}

void TestTrainingLightInit::cleanup()
{
    if (m_open && m_open->race() && m_open->race()->prgTrainingLight)
        program().closeThreads();
    m_open.reset();
    m_handler->quitHandler();
    m_handler.reset();
}

void TestTrainingLightInit::firstInitMakesOnePausedWorker()
{
    RunningRace &race = *m_open->race();
    QCOMPARE(race.isNewRace(), Vek3Enum::NEW_RACE);
    program().init(&m_form);
    TrainingLightThread *worker = program().worker;
    QVERIFY(worker);
    QCOMPARE(worker->thread()->objectName(), QStringLiteral("trainingLightThread"));
    QVERIFY(worker->thread()->isRunning());
    QVERIFY(worker->isPaused());
    DRAVO_TRY_VERIFY(worker->isWaiting());
    QCOMPARE(program().form.data(), &m_form);
    QCOMPARE(race.isNewRace(), Vek3Enum::OLD_RACE);
    // Nothing polls the start light before the page is shown again.
    QVERIFY(!m_handler->cyclicEvent(PrgTrainingLight::START_LIGHT_EVENT));
}

void TestTrainingLightInit::laterInitResumesReloadsAndPolls()
{
    RunningRace &race = *m_open->race();
    program().init(&m_form);
    TrainingLightThread *worker = program().worker;
    DRAVO_TRY_VERIFY(worker->isWaiting());
    program().init(&m_form);
    QCOMPARE(program().worker, worker);
    QVERIFY(!worker->isPaused());
    // A reopened page hands over isExitProgram; the worker's reload (code 13)
    // takes it.
    DRAVO_TRY_VERIFY(!race.isExitProgram());
    DRAVO_TRY_VERIFY(!worker->isWaiting());
    QVERIFY(m_handler->cyclicEvent(PrgTrainingLight::START_LIGHT_EVENT));
    // A third showing keeps the one worker and the one poll.
    program().init(&m_form);
    QCOMPARE(program().worker, worker);
    QVERIFY(m_handler->cyclicEvent(PrgTrainingLight::START_LIGHT_EVENT));
}

void TestTrainingLightInit::firstPollAfterAnyInitShowsEveryLamp()
{
    light().setSemaTime(QStringLiteral("00:10"), SemaEnum::SEMA_COLOR_RED);
    program().init(&m_form);
    Lamps lamps(program());
    program().pollStartLight(0);
    QCOMPARE(lamps.count(), 4);
    // Nothing changed: nothing shown.
    program().pollStartLight(0);
    QCOMPARE(lamps.count(), 4);
    // Only the text changed.
    light().setSemaTime(QStringLiteral("00:09"), SemaEnum::SEMA_COLOR_RED);
    program().pollStartLight(0);
    QCOMPARE(lamps.count(), 5);
    QCOMPARE(lamps.text.last().at(0).toString(), QStringLiteral("00:09"));
    // A showing of the page forgets what was shown.
    program().init(&m_form);
    program().pollStartLight(0);
    QCOMPARE(lamps.count(), 9);
    QVERIFY(Lamps::lastOn(lamps.red));
}

void TestTrainingLightInit::lampColours_data()
{
    QTest::addColumn<int>("colour");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("yellow");
    QTest::addColumn<bool>("green");

    QTest::newRow("red") << int(SemaEnum::SEMA_COLOR_RED) << true << false << false;
    QTest::newRow("green") << int(SemaEnum::SEMA_COLOR_GREEN) << false << false << true;
    QTest::newRow("yellow") << int(SemaEnum::SEMA_COLOR_YELLOW) << false << true << false;
    QTest::newRow("pixel") << int(SemaEnum::SEMA_COLOR_PIXEL) << false << true << false;
    QTest::newRow("yellow pixel") << int(SemaEnum::SEMA_COLOR_YELLOW_PIXEL) << false << true << false;
    QTest::newRow("off") << int(SemaEnum::SEMA_COLOR_OFF) << false << false << false;
    QTest::newRow("no colour") << int(SemaEnum::NO_SEMA_COLOR) << false << false << false;
}

void TestTrainingLightInit::lampColours()
{
    QFETCH(int, colour);
    QFETCH(bool, red);
    QFETCH(bool, yellow);
    QFETCH(bool, green);

    program().init(&m_form);
    // Another colour first, so that each row's colour is a change.
    light().setSemaTime(QString(), colour == SemaEnum::SEMA_COLOR_GREEN ? SemaEnum::SEMA_COLOR_RED
                                                                         : SemaEnum::SEMA_COLOR_GREEN);
    program().pollStartLight(0);
    Lamps lamps(program());
    light().setSemaTime(QString(), colour);
    program().pollStartLight(0);
    QCOMPARE(lamps.red.count(), 1);
    QCOMPARE(lamps.yellow.count(), 1);
    QCOMPARE(lamps.green.count(), 1);
    QCOMPARE(Lamps::lastOn(lamps.red), red);
    QCOMPARE(Lamps::lastOn(lamps.yellow), yellow);
    QCOMPARE(Lamps::lastOn(lamps.green), green);
}

void TestTrainingLightInit::leavingPausesAndStopsThePoll()
{
    RunningRace &race = *m_open->race();
    program().init(&m_form);
    program().init(&m_form);
    TrainingLightThread *worker = program().worker;
    DRAVO_TRY_VERIFY(!race.isExitProgram());
    QSignalSpy closing(&program(), &PrgTrainingLight::closing);
    QVERIFY(program().checkQuit());
    program().onSetQuit();
    QCOMPARE(closing.count(), 1);
    QVERIFY(worker->isPaused());
    DRAVO_TRY_VERIFY(worker->isWaiting());
    QVERIFY(race.isExitProgram());
    QVERIFY(!m_handler->cyclicEvent(PrgTrainingLight::START_LIGHT_EVENT));
    // The rows are stored as race settings.
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("BibNumberRow0"), -1), 1);
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("RunRow0"), -1), 1);
    QCOMPARE(race.loadIntValue(race.getIdRace(), QStringLiteral("BibNumberRow5"), -1), 0);
}

void TestTrainingLightInit::leavingIsRefusedWhileAnEntryWaits()
{
    RunningRace &race = *m_open->race();
    program().init(&m_form);
    program().init(&m_form);
    TrainingLightThread *worker = program().worker;
    DRAVO_TRY_VERIFY(!race.isExitProgram());
    AppTest::BoxDriver boxes(m_open->fixture());
    AppTest::TestPage page(m_open->engine(), boxes.mainItem(), ENTRY_PAGE);
    QObject *field = page.item("field");
    QVERIFY(field);
    KeyControl &control = worker->keyControl();
    AppTest::Asker<QString> entry([&] {
        Qt::Key key = Qt::Key(0);
        return control.getText(field, true, true, &key, QString());
    });
    DRAVO_TRY_VERIFY(worker->isKeyEntryWaiting());

    QSignalSpy errors(&control, &KeyControl::setError);
    QSignalSpy closing(&program(), &PrgTrainingLight::closing);
    // Each refusal shows a notice that closes by itself; the operator
    // closes it here.
    AppTest::BoxDriver::Notice notice;
    boxes.closeWhenOpen(notice);
    QVERIFY(!program().checkQuit());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(notice.text, QStringLiteral("Please confirm the entered data"));
    QCOMPARE(notice.closesAfterMs, 1500);
    notice = {};
    boxes.closeWhenOpen(notice);
    program().onSetQuit();
    QCOMPARE(errors.count(), 2);
    QCOMPARE(notice.text, QStringLiteral("Please confirm the entered data"));
    QCOMPARE(closing.count(), 0);
    QVERIFY(!worker->isPaused());
    QVERIFY(!race.isExitProgram());

    control.setQuit();
    QVERIFY(entry.waitDone());
    DRAVO_TRY_VERIFY(!worker->isKeyEntryWaiting());
    QVERIFY(program().checkQuit());
}

void TestTrainingLightInit::closingStopsTheWorker()
{
    program().init(&m_form);
    QPointer<TrainingLightThread> worker = program().worker;
    QPointer<QThread> thread = worker->thread();
    // A paused worker ends too.
    DRAVO_TRY_VERIFY(worker->isWaiting());
    program().closeThreads();
    QVERIFY(!program().worker);
    QVERIFY(!worker);
    DRAVO_TRY_VERIFY(!thread);
    // Closing twice does nothing more.
    program().closeThreads();
}

// The worker asks "Declare 1 DNS"; closing the race's program then ends the
// question as declined and the worker at once (a worker that outlived the
// close's wait would log a critical, which fails the test). Nothing is
// stored.
void TestTrainingLightInit::quitEndsAnOpenDeclaration()
{
    RunningRace &race = *m_open->race();
    program().init(&m_form);
    program().init(&m_form);
    QPointer<TrainingLightThread> worker = program().worker;
    DRAVO_TRY_VERIFY(!race.isExitProgram());
    AppTest::BoxDriver boxes(m_open->fixture());
    QVERIFY(QMetaObject::invokeMethod(worker.data(), "onDeclareDNS", Qt::QueuedConnection));
    QVERIFY(boxes.waitForOpenBox());
    program().closeThreads();
    QVERIFY(!program().worker);
    QVERIFY(!worker);
    QCOMPARE(race.eventsModel->rowCount(), 0);
    DRAVO_TRY_VERIFY(!boxes.openBox());
}

template struct DravoTest::Registration<TestTrainingLightInit>;

#include "tst_traininglightinit.moc"
