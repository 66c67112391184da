// The open race's program is held by whoever reads it: closing the race
// waits for a reader on another thread to let go before the program goes,
// and serves the reader's calls into the GUI thread meanwhile.

#include "testmain.h"
#include "trywait.h"

#include "openrace.h"

#include "race/runningrace.h"
#include "race/timingprogram.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtTest>

#include <atomic>
#include <thread>

using Wenlo::Vek3::UI::ProgramHold;
using Wenlo::Vek3::UI::RunningRace;
using Wenlo::Vek3::UI::TimingProgram;

class TestProgramHold : public QObject
{
    Q_OBJECT

private slots:
    void closingWaitsForAReaderToLetGo();
};

void TestProgramHold::closingWaitsForAReaderToLetGo()
{
    RaceTest::OpenRace open(QStringLiteral("SS_AT"));
    RunningRace *race = open.race();
    QVERIFY(race->program());
    QCOMPARE(race->program()->race(), race);
    QPointer<TimingProgram> program = race->program().get();

    std::atomic<bool> held{false};
    std::atomic<bool> sawTheClose{false};
    std::atomic<bool> letGo{false};
    std::atomic<bool> deletedWhileHeld{false};
    std::atomic<bool> guiServed{false};
    std::atomic<bool> readerDone{false};
    connect(program.data(), &QObject::destroyed, program.data(),
            [&]() { deletedWhileHeld = !letGo.load(); }, Qt::DirectConnection);

    std::thread reader([&]() {
        ProgramHold hold = race->program();
        held = true;
        // The close has begun once the race hands out no program; ours must
        // still be whole.
        while (race->program())
            std::this_thread::yield();
        // A call into the GUI thread while the close waits for us.
        QMetaObject::invokeMethod(
            qApp, [&guiServed]() { guiServed = true; }, Qt::QueuedConnection);
        while (!guiServed)
            std::this_thread::yield();
        sawTheClose = hold->race() == race;
        letGo = true;
        hold.reset();
        readerDone = true;
    });
    DRAVO_TRY_VERIFY(held.load());
    open.close();
    DRAVO_TRY_VERIFY(readerDone.load());
    reader.join();

    QVERIFY(sawTheClose.load());
    QVERIFY(program.isNull());
    QVERIFY(!deletedWhileHeld.load());
}

template struct DravoTest::Registration<TestProgramHold>;

#include "tst_programhold.moc"
