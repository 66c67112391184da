// The page's keys on a PC-online race without bibs: Enter stops the edit
// timer and ends the waiting passage and, idle, opens no bib entry; F1
// leaves a passage that is already skipped alone.

#include "testmain.h"
#include "trywait.h"

#include "pconlinefixture.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "entities/event.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QtTest>

#include <memory>

using namespace Wenlo::Vek3::UI;
using PcOnlineTest::EventPtr;

namespace {

constexpr qint64 SECOND = 50000;

} // namespace

class TestPcOnlinePlainKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_line.reset(); }
    void init();

    void enterClosesTheWindowAndOpensNoEntry();
    void f1OnASkippedPassageDoesNothing();

private:
    TimerSoftware &editTimer() { return m_line->open().app().softwareTimer(PrgPcOnline::EDIT_TIMER); }
    void press(int key) { QMetaObject::invokeMethod(m_line->page(), "keyPressed", Q_ARG(int, key), Q_ARG(int, 0)); }
    EventPtr pendingPassage();

    std::unique_ptr<PcOnlineTest::Line> m_line;
    qint64 m_ticks = 36000 * SECOND;
};

void TestPcOnlinePlainKeys::initTestCase()
{
    m_line = std::make_unique<PcOnlineTest::Line>(QStringLiteral("PC_ST"));
    QCOMPARE(m_line->program().configuration(), POEnum::NO_ASSEGNAZIONE_PETTORALI);
}

void TestPcOnlinePlainKeys::init()
{
    QVERIFY(m_line->settled());
    m_line->program().setTimeToConfirm(6);
}

EventPtr TestPcOnlinePlainKeys::pendingPassage()
{
    const EventPtr input = m_line->input(0, Vek3Enum::QSTART, m_ticks += SECOND);
    if (!DravoTest::waitFor([&] { return m_line->worker().isPassagePending(); }))
        return EventPtr();
    return input;
}

void TestPcOnlinePlainKeys::enterClosesTheWindowAndOpensNoEntry()
{
    // Without bibs a passage waits without a window; the timer runs all the
    // same.
    const EventPtr input = pendingPassage();
    QVERIFY(input);
    editTimer().counter() = 600u;
    QVERIFY(editTimer().isRunning());
    press(Qt::Key_Enter);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
    QVERIFY(!editTimer().isRunning());
    QCOMPARE(m_line->recorder().reasonsOf(m_line->storedOf(input)), QStringLiteral("0"));

    // Without the timer the passage's end is posted all the same.
    QVERIFY(pendingPassage());
    press(Qt::Key_Return);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);

    // Idle: no bib entry opens.
    press(Qt::Key_Return);
    QVERIFY(m_line->settled());
    QVERIFY(!m_line->worker().isKeyEntryWaiting());
    QVERIFY(!m_line->field("txtBibNumber")->property("isEditActive").toBool());
}

void TestPcOnlinePlainKeys::f1OnASkippedPassageDoesNothing()
{
    const EventPtr input = pendingPassage();
    QVERIFY(input);
    const EventPtr passage = m_line->storedOf(input);
    QVERIFY(passage);
    passage->setFlag(passage->getFlag() | Vek3Enum::QSKIPPED);
    const QString before = m_line->recorder().reasonsOf(passage);
    press(Qt::Key_F1);
    QVERIFY(m_line->settled());
    QVERIFY(m_line->worker().isPassagePending());
    QCOMPARE(m_line->recorder().reasonsOf(passage), before);
    press(Qt::Key_Return);
    DRAVO_TRY_VERIFY_WITH_TIMEOUT(!m_line->worker().isPassagePending(), PcOnlineTest::WAIT_MS);
}

template struct DravoTest::Registration<TestPcOnlinePlainKeys>;

#include "tst_pconlineplainkeys.moc"
