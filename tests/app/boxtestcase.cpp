/*
 * Builds the fixture, then the driver on it, before each test function and drops them in reverse
 * order afterwards.
 */
#include "boxtestcase.h"

#include <QtTest>

namespace AppTest {

void BoxTestCase::init()
{
    m_warnings.clear();
    m_fixture.reset(new AppFixture);
    m_fixture->init();
    m_driver.reset(new BoxDriver(*m_fixture));
}

void BoxTestCase::endApplication()
{
    // Null when the test function already ended the application itself, so the warnings are not
    // collected twice.
    if (m_driver)
        m_warnings += m_driver->qmlWarningText();
    m_driver.reset();
    m_fixture.reset();
}

void BoxTestCase::cleanup()
{
    endApplication();
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings));
}

} // namespace AppTest
