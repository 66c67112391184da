/*
 * Decides for each use() how much to rebuild: nothing when reusable() could put the open race
 * back, the race alone while a snapshot remains, and clock, application and race when there is
 * none, as on first use or after a failed test. The snapshot refers to the race and the
 * application, so it is dropped before either closes.
 */
#include "sharedrace.h"

#include "openrace.h"
#include "racesnapshot.h"

#include "app/application.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QTest>

using namespace Wenlo::Vek3::UI;

namespace BoardsTest {

SharedRace::SharedRace(boost::optional<qint64> clockStart, Hooks hooks)
    : m_clockStart(clockStart)
    , m_hooks(std::move(hooks))
{
}

SharedRace::~SharedRace()
{
    close();
}

RunningRace &SharedRace::use(const QString &configuration)
{
    RaceRecipe recipe;
    recipe.configuration = configuration;
    return use(recipe);
}

RunningRace &SharedRace::use(const RaceRecipe &recipe)
{
    if (reusable(recipe)) {
        // Only the wall clock goes back: a cyclic handler anchors a slot to
        // it when the slot is filed.
        if (m_clock)
            m_clock->jumpTo(*m_clockStart);
        return race();
    }
    if (m_snapshot) {
        m_snapshot.reset();
        closeRace();
        if (m_clock)
            m_clock->jumpTo(*m_clockStart);
    } else {
        close();
        if (m_clockStart)
            m_clock = std::make_unique<SteppedTickClock>(*m_clockStart);
        m_application = std::make_unique<RaceTest::SharedApplication>();
    }
    m_open = std::make_unique<RaceTest::OpenRace>(recipe.configuration);
    m_configuration = recipe.configuration;
    m_preparation = recipe.preparation;
    m_discarded = false;
    if (m_hooks.opened)
        m_hooks.opened(race());
    if (recipe.prepare)
        recipe.prepare(race());
    // Taken after the preparation, so that the events it filed are part of what restore() expects.
    m_snapshot = std::make_unique<RaceSnapshot>(m_open->app(), race());
    m_snapshotRace = &race();
    return race();
}

bool SharedRace::reusable(const RaceRecipe &recipe)
{
    // A test that closed the race leaves a fresh application to the next.
    if (m_snapshot && m_open->race() != m_snapshotRace)
        m_snapshot.reset();
    if (!m_snapshot)
        return false;
    // The race is given up, but the next one opens in the same application, whose timers and
    // serial link must go back first.
    if (m_discarded || recipe.configuration != m_configuration || recipe.preparation != m_preparation) {
        m_snapshot->restoreApplication();
        return false;
    }
    return m_snapshot->restore();
}

void SharedRace::closeRace()
{
    // A test may have closed the race itself; the hook then has no race to run on.
    if (m_open && m_open->race() && m_hooks.closing)
        m_hooks.closing(race());
    m_open.reset();
}

void SharedRace::release()
{
    if (QTest::currentTestFailed())
        m_snapshot.reset();
}

void SharedRace::discard()
{
    m_discarded = true;
}

void SharedRace::close()
{
    // Users go before what they use: snapshot, race, application, then the clock, which was made
    // first.
    m_snapshot.reset();
    closeRace();
    m_application.reset();
    m_clock.reset();
}

RunningRace &SharedRace::race()
{
    return *m_open->race();
}

RunningDisplayboard &SharedRace::board()
{
    return *race().displayboard.load();
}

} // namespace BoardsTest
