#pragma once
// For the race's own sources only: what a whole-race parameter procedure
// holds while it runs.

#include "race/runningrace.h"

#include <QMutexLocker>
#include <QThread>

namespace Wenlo {
namespace Vek3 {
namespace UI {

// Holds parametersMutex for a whole-race procedure and marks the calling
// thread as the one whose single-key calls reach the race's settings
// service; a procedure called from within another shares the mark.
class RunningRace::ParametersProcedure
{
public:
    ParametersProcedure(RunningRace &race, ParameterSource source)
        : m_race(race)
        , m_locker(&race.parametersMutex)
        , m_outerSource(race.m_source)
    {
        if (m_race.m_procedureDepth++ == 0)
            m_race.m_procedureThread = QThread::currentThread();
        m_race.m_source = source;
    }
    ~ParametersProcedure()
    {
        m_race.m_source = m_outerSource;
        if (--m_race.m_procedureDepth == 0)
            m_race.m_procedureThread = nullptr;
    }
    ParametersProcedure(const ParametersProcedure &) = delete;
    ParametersProcedure &operator=(const ParametersProcedure &) = delete;

private:
    RunningRace &m_race;
    QMutexLocker m_locker;
    const ParameterSource m_outerSource;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
