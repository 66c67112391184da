/*
 * A single test that cannot fail, registered during static initialisation.
 */
#include "testmain.h"
#include <QtTest>
class TestSmoke : public QObject { Q_OBJECT private slots: void runs() { QVERIFY(true); } };
namespace { const bool registered = DravoTest::registerTest<TestSmoke>("TestSmoke"); }
#include "tst_smoke.moc"
