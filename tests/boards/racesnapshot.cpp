#include "racesnapshot.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "links/serial.h"
#include "programs/dualtimer/prgbasedual.h"
#include "programs/dualtimer/prgdualtimer.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QMutexLocker>

using namespace Wenlo::Vek3::UI;

namespace BoardsTest {

namespace {

template <std::size_t N>
std::vector<bool> flagsOf(const std::array<std::atomic<bool>, N> &flags)
{
    std::vector<bool> values;
    for (const std::atomic<bool> &flag : flags)
        values.push_back(flag);
    return values;
}

template <std::size_t N>
void setFlags(std::array<std::atomic<bool>, N> &flags, const std::vector<bool> &values)
{
    for (std::size_t i = 0; i < N; ++i)
        flags.at(i) = values.at(i);
}

// The two-lane programs, whose current track the boards set.
std::vector<PrgBaseDual *> twoLanePrograms(RunningRace &race)
{
    std::vector<PrgBaseDual *> programs;
    for (PrgBaseDual *program : {static_cast<PrgBaseDual *>(race.prgParallelSlalom),
                                 static_cast<PrgBaseDual *>(race.prgDualTimer), race.prgBaseDual})
        if (program)
            programs.push_back(program);
    return programs;
}

} // namespace

RaceSnapshot::RaceSnapshot(Application &app, RunningRace &race)
    : m_app(app)
    , m_race(race)
    , m_file(app.databaseFileName())
    , m_properties(race)
    , m_board(*race.displayboard.load())
    , m_programObjects(programObjects())
    , m_runningTimeFlags(flagsOf(race.runningTimeFlags))
    , m_trackFlags(flagsOf(race.trackFlags))
    , m_referenceRecord(race.currentReferenceRecord.get())
    , m_programType(race.programType())
    , m_twoLaneState(race.twoLaneStateValue)
    , m_rankingPageCount(race.rankingPageCount.get())
{
    for (int i = 0; i < Application::SOFTWARE_TIMER_COUNT; ++i)
        m_timers.append(app.softwareTimer(i).counter());
    {
        QMutexLocker locker(&race.timeToBeatMutex);
        m_timeToBeatRepeatCount = race.timeToBeatRepeatCount;
    }
    {
        QMutexLocker locker(&race.timeToBeatStateMutex);
        m_timeToBeatResetRequest = race.timeToBeatResetRequest;
    }
    for (const PrgBaseDual *program : twoLanePrograms(race))
        m_currentTracks.push_back(program->currentTrack);
    if (race.serial)
        m_serialTick = race.serial->runningTimeTickValue;
    m_file.mark();
}

std::vector<const void *> RaceSnapshot::programObjects() const
{
    return {m_race.prgPsegStart,       m_race.prgSingleStart,    m_race.prgGroupStart, m_race.prgPcOnline,
            m_race.prgSimpleStopwatch, m_race.prgShowJumping,    m_race.prgSwimming,   m_race.prgParallelSlalom,
            m_race.prgDualTimer,       m_race.prgBaseDual,       m_race.prgTrainingLight,
            m_race.prgVintageCarsTraining};
}

bool RaceSnapshot::restore()
{
    if (m_file.changedSinceMark() || programObjects() != m_programObjects)
        return false;
    for (int i = 0; i < Application::SOFTWARE_TIMER_COUNT; ++i) {
        TimerSoftware &timer = m_app.softwareTimer(i);
        if (unsigned(timer.counter()) == m_timers.at(i))
            continue;
        if (m_timers.at(i) == TimerSoftware::IDLE_VALUE)
            timer.stop();
        else
            timer.counter() = m_timers.at(i);
    }
    const std::vector<PrgBaseDual *> twoLane = twoLanePrograms(m_race);
    for (std::size_t i = 0; i < twoLane.size(); ++i)
        twoLane.at(i)->currentTrack = m_currentTracks.at(i);
    if (m_race.serial)
        m_race.serial->runningTimeTickValue = m_serialTick;
    m_race.setProgramType(m_programType);
    setFlags(m_race.runningTimeFlags, m_runningTimeFlags);
    setFlags(m_race.trackFlags, m_trackFlags);
    m_race.currentReferenceRecord.set(m_referenceRecord);
    m_race.twoLaneStateValue = m_twoLaneState;
    m_race.rankingPageCount.set(m_rankingPageCount);
    {
        QMutexLocker locker(&m_race.timeToBeatMutex);
        m_race.timeToBeatRepeatCount = m_timeToBeatRepeatCount;
    }
    {
        QMutexLocker locker(&m_race.timeToBeatStateMutex);
        m_race.timeToBeatResetRequest = m_timeToBeatResetRequest;
    }
    return m_board.restore(*m_race.displayboard.load()) && m_properties.restore(m_race);
}

} // namespace BoardsTest
