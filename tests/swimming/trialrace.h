#pragma once
// One swimming race of a configuration with a worker on the GUI thread and
// no loop, for the tests that change the trials directly: questions
// answered by a scripted box, menus closed as they open, outputs recorded.
// The race's current run is 1.

#include "answeringbox.h"
#include "eventrecorder.h"
#include "menudriver.h"
#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "app/msgbox.h"
#include "entities/event.h"
#include "entities/rundefinition.h"
#include "models/eventslistmodelex.h"
#include "models/rundefinitionsettings.h"
#include "models/rundefinitionslistmodelex.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QJsonValue>
#include <QUuid>

#include <memory>

namespace TrialTest {

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using EventPtr = Entities::EntityPtr<Entities::Event>;
using DefinitionPtr = Entities::EntityPtr<Entities::RunDefinition>;

constexpr qint64 SECOND = 50000;
constexpr int READY = SWEnum::FLAG_LANE_PRESENTE | SWEnum::FLAG_LANE_ABITATA;

// Early today, so every event is in the past.
inline qint64 at(qint64 seconds)
{
    return DateTime::getDate() + SECOND + seconds * SECOND;
}

class TrialRace
{
public:
    explicit TrialRace(const QString &code)
        : m_open(code)
    {
        race().setCurrentRun(1);
        m_worker = std::make_unique<SwimmingThread>(&program(), nullptr);
        program().setWorker(m_worker.get());
        m_open.app().messageBox().setMessageBox(&box);
        recorder = std::make_unique<EventRecorder>(m_open.app(), race().displayboard.load());
        RaceTest::logOutputs(race(), log, &m_context);
        menus = std::make_unique<SwimmingTest::MenuDriver>(m_open.app().getMainWindow());
    }
    ~TrialRace()
    {
        recorder.reset();
        program().setWorker(nullptr);
        m_worker.reset();
    }

    RunningRace &race() { return *m_open.race(); }
    PrgSwimming &program() { return *race().prgSwimming; }
    SwimmingThread &worker() { return *m_worker; }
    EventsListModelEx &events() { return *race().eventsModel; }
    RunDefinitionsListModelEx &definitions() { return *race().runDefinitionsModel; }

    EventPtr add(qint64 bib, int run, qint64 channel, qint64 seconds, qint64 lane, qint64 flags)
    {
        EventPtr made;
        return events().store(made, QVariant(), bib, run, channel, 0, at(seconds), boost::none, lane, boost::none,
                              boost::none, boost::none, flags);
    }
    // The stored copy of event, as the list holds it now.
    EventPtr stored(const EventPtr &event) { return events().get(int(event->getRowIndex())); }

    // A run definition of run: race length (0: none), RearmTime (-1: no
    // Extra text at all).
    DefinitionPtr define(int run, qint64 length, qint64 rearm)
    {
        auto definition = DefinitionPtr::create();
        definition->setidRace(race().race());
        definition->setidRunDefinition(QUuid::createUuid().toString(QUuid::WithoutBraces));
        definition->setRun(run);
        if (length != 0)
            definition->setRaceLength(length);
        if (rearm >= 0)
            definitions().setExtraValue(RunDefinitionSettings::REARM_TIME, definition, QJsonValue(rearm));
        definitions().addOrUpdate(definition);
        return definition;
    }

    // Every lane out of the race but those given.
    void lanes(int run, const QList<int> &present, int totalLaps)
    {
        m_worker->updateTrial(run, [&](SwimmingTrial &t) {
            t.totalLaps = totalLaps;
            for (int lane = 1; lane <= SWEnum::QMAX_CORSIE; ++lane)
                t.lanes.at(std::size_t(lane)).laneFlags = {0, 0};
            for (int lane : present)
                t.lanes.at(std::size_t(lane)).laneFlags = {READY, READY};
        });
    }

    RaceTest::AnsweringBox box;
    std::unique_ptr<SwimmingTest::MenuDriver> menus;
    std::unique_ptr<EventRecorder> recorder;
    QStringList log;

private:
    RaceTest::OpenRace m_open;
    std::unique_ptr<SwimmingThread> m_worker;
    QObject m_context;
};

} // namespace TrialTest
