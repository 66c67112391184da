/*
 * Creates the keeper before the rows and destroys it after them, ending its application.
 */
#include "sharedapplicationtest.h"

namespace SingleStartTest {

void SharedApplicationTest::initTestCase()
{
    m_application = std::make_unique<SingleStartRace::KeptApplication>();
}

void SharedApplicationTest::cleanupTestCase()
{
    m_application.reset();
}

} // namespace SingleStartTest
