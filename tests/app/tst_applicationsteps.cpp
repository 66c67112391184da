// The order in which the Application takes the steps of the parts built above
// it: everything QML names is built and published before the main window
// loads, the devices start before the workers, and at the shutdown the
// service workers stop before the open race closes, the race's lists go
// with its database, the cyclic handler stops, and the devices' threads end
// last, before the Application logs its end. A recorder in front
// of the installed parts writes the steps down and hands each on.

#include "testmain.h"

#include "appfixture.h"
#include "openrace.h"

#include "app/application.h"
#include "app/applicationparts.h"
#include "devices/audiooutput.h"
#include "devices/systemhw.h"

#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QtTest>

using namespace Wenlo::Vek3::UI;

namespace {

class RecordingParts : public ApplicationParts
{
public:
    RecordingParts() : m_inner(*ApplicationParts::install(this)) {}
    ~RecordingParts() override { ApplicationParts::install(&m_inner); }
    RecordingParts(const RecordingParts &) = delete;
    RecordingParts &operator=(const RecordingParts &) = delete;

    QStringList steps;
    // The steps taken while the main window was already there.
    QStringList afterMainWindow;

    void buildInputs(Application &application, Held &held) override
    {
        record("buildInputs", nullptr);
        m_inner.buildInputs(application, held);
    }
    std::unique_ptr<QObject> makeKeyEmitter() override { return m_inner.makeKeyEmitter(); }
    void buildDevices(Application &application, Held &held, QQmlContext &context) override
    {
        record("buildDevices", &application);
        m_inner.buildDevices(application, held, context);
    }
    void registerMetaTypes() override
    {
        record("registerMetaTypes", nullptr);
        m_inner.registerMetaTypes();
    }
    void buildOutputs(Application &application, Held &held, QQmlContext &context) override
    {
        record("buildOutputs", &application);
        m_inner.buildOutputs(application, held, context);
    }
    void buildRawEventBuffers(Application &application, Held &held, QQmlContext &context) override
    {
        record("buildRawEventBuffers", &application);
        m_inner.buildRawEventBuffers(application, held, context);
    }
    void startDevices(Held &held, bool raceRecovery) override
    {
        record("startDevices", nullptr);
        m_inner.startDevices(held, raceRecovery);
    }
    void stopDevices(Held &held) override
    {
        record("stopDevices", nullptr);
        m_inner.stopDevices(held);
    }
    void sound(const Held &held, int frequency) override { m_inner.sound(held, frequency); }
    bool isInCalibration(const Held &held) const override { return m_inner.isInCalibration(held); }
    void startCyclicHandler(Held &held) override
    {
        record("startCyclicHandler", nullptr);
        m_inner.startCyclicHandler(held);
    }
    void stopCyclicHandler(Held &held) override
    {
        record("stopCyclicHandler", nullptr);
        m_inner.stopCyclicHandler(held);
    }
    void startServiceWorkers(Held &held, QQmlContext &context, bool atStart) override
    {
        record("startServiceWorkers", nullptr);
        m_inner.startServiceWorkers(held, context, atStart);
    }
    void closeServiceWorkers(Held &held, QQmlContext &context) override
    {
        record("closeServiceWorkers", nullptr);
        m_inner.closeServiceWorkers(held, context);
    }
    void suspendServiceWorkers(Held &held) override { m_inner.suspendServiceWorkers(held); }
    void resumeServiceWorkers(Held &held) override { m_inner.resumeServiceWorkers(held); }
    bool stopIntakeWorker(Held &held) override { return m_inner.stopIntakeWorker(held); }
    void startIntakeWorker(Held &held) override { m_inner.startIntakeWorker(held); }
    std::function<void()> quietenRaceWorkers(Held &held) override
    {
        record("quietenRaceWorkers", nullptr);
        return m_inner.quietenRaceWorkers(held);
    }
    bool clearJournalThroughIntake(Held &held) override { return m_inner.clearJournalThroughIntake(held); }
    void generateEvent(uint logicalChannel, uint physicalChannel) override
    {
        m_inner.generateEvent(logicalChannel, physicalChannel);
    }
    bool isBufferedEvent(bool resendAllMessage, bool askToDelete) override
    {
        return m_inner.isBufferedEvent(resendAllMessage, askToDelete);
    }
    void buildRaceModels(Held &held, QQmlContext &context) override
    {
        record("buildRaceModels", nullptr);
        m_inner.buildRaceModels(held, context);
    }
    void releaseRaceModels(Held &held, QQmlContext &context) override
    {
        record("releaseRaceModels", nullptr);
        m_inner.releaseRaceModels(held, context);
    }

private:
    void record(const char *step, const Application *application)
    {
        steps << QString::fromLatin1(step);
        if (application && application->getMainWindow())
            afterMainWindow << QString::fromLatin1(step);
    }

    ApplicationParts &m_inner;
};

} // namespace

class TestApplicationSteps : public QObject
{
    Q_OBJECT

private slots:
    void buildsAndStartsThePartsInOrder();
    void stopsTheWorkersAroundTheOpenRaceInOrder();
};

void TestApplicationSteps::buildsAndStartsThePartsInOrder()
{
    RecordingParts parts;
    AppTest::AppFixture fixture;
    QCOMPARE(parts.steps, QStringList{QStringLiteral("buildInputs")});

    fixture.init();
    fixture.app().startDevices();
    fixture.app().startWorkers();

    const QStringList expected = QStringLiteral("buildInputs buildDevices registerMetaTypes buildOutputs "
                                                "buildRawEventBuffers startDevices startCyclicHandler "
                                                "startServiceWorkers")
                                     .split(QLatin1Char(' '));
    QCOMPARE(parts.steps, expected);
    // QML binds to them as the main window loads.
    QCOMPARE(parts.afterMainWindow, QStringList());
    QVERIFY(fixture.app().getMainWindow());
    for (const char *name : {"keyEmitter", "eventGenerator", "systemHw", "printer", "StartRawEventsList"})
        QVERIFY2(fixture.contextObject(name), name);
}

void TestApplicationSteps::stopsTheWorkersAroundTheOpenRaceInOrder()
{
    RecordingParts parts;
    RaceTest::OpenRace open;
    open.app().startWorkers();
    parts.steps.clear();
    QVector<QPointer<QThread>> tonePlayerThreads;
    for (const AudioOutput *player : open.app().systemHw()->findChildren<AudioOutput *>())
        tonePlayerThreads << player->workerThread();
    QVERIFY(!tonePlayerThreads.isEmpty());

    open.appFixture().shutDown();

    // The race's lists go with its database, and again with the database
    // that aboutToQuit closes after the race: both before the cyclic handler.
    const QStringList expected = QStringLiteral("closeServiceWorkers quietenRaceWorkers releaseRaceModels "
                                                "releaseRaceModels stopCyclicHandler stopDevices")
                                     .split(QLatin1Char(' '));
    QCOMPARE(parts.steps, expected);
    QVERIFY(!open.app().cyclicHandler());
    QVERIFY(!open.app().handleEventsThread());
    // The devices outlive the shutdown; their threads have ended with it
    // (deleted only once ended), while the Application still holds the devices.
    QVERIFY(open.app().systemHw());
    QStringList leftRunning;
    for (const QPointer<QThread> &thread : tonePlayerThreads) {
        if (thread)
            leftRunning << thread->objectName();
    }
    QCOMPARE(leftRunning, QStringList());
}

template struct DravoTest::Registration<TestApplicationSteps>;

#include "tst_applicationsteps.moc"
