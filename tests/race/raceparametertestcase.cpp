/*
 * Keeps one OpenRace for the whole test class and builds new RaceObjects for each test function,
 * calling each subclass hook while the objects it may use still exist.
 */
#include "raceparametertestcase.h"

#include "openrace.h"
#include "raceobjects.h"
#include "racefile.h"

#include "race/runningrace.h"

#include <QtTest>

namespace RaceTest {

RaceParameterTestCase::RaceParameterTestCase() = default;

RaceParameterTestCase::~RaceParameterTestCase() = default;

Wenlo::Vek3::UI::RunningRace &RaceParameterTestCase::race()
{
    return *m_openRace->race();
}

void RaceParameterTestCase::initTestCase()
{
    m_openRace = std::make_unique<OpenRace>();
    raceOpened();
}

void RaceParameterTestCase::cleanupTestCase()
{
    raceClosing();
    m_openRace.reset();
}

void RaceParameterTestCase::init()
{
    // A failed check returns from init, so race() does not dereference null below.
    QVERIFY(m_openRace->race());
    m_objects = std::make_unique<RaceObjects>(race());
    DravoTest::RaceFile::exec(QStringLiteral("DELETE FROM Settings"));
    testStarting();
}

void RaceParameterTestCase::cleanup()
{
    testEnded();
    m_objects.reset();
}

} // namespace RaceTest
