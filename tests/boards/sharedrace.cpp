#include "sharedrace.h"

#include "openrace.h"
#include "racesnapshot.h"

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
    close();
    if (m_clockStart)
        m_clock = std::make_unique<SteppedTickClock>(*m_clockStart);
    m_open = std::make_unique<RaceTest::OpenRace>(recipe.configuration);
    m_configuration = recipe.configuration;
    m_preparation = recipe.preparation;
    if (m_hooks.opened)
        m_hooks.opened(race());
    if (recipe.prepare)
        recipe.prepare(race());
    m_snapshot = std::make_unique<RaceSnapshot>(m_open->app(), race());
    return race();
}

bool SharedRace::reusable(const RaceRecipe &recipe)
{
    return m_snapshot && recipe.configuration == m_configuration && recipe.preparation == m_preparation
        && m_snapshot->restore();
}

void SharedRace::release()
{
    if (QTest::currentTestFailed())
        discard();
}

void SharedRace::discard()
{
    m_snapshot.reset();
}

void SharedRace::close()
{
    m_snapshot.reset();
    if (m_open && m_open->race() && m_hooks.closing)
        m_hooks.closing(race());
    m_open.reset();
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
