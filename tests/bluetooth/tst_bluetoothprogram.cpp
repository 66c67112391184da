// What each program type answers the Bluetooth link: the single and the
// group start install their answers as the programs' library loads; every
// other code answers the neutral ones.

#include "testmain.h"

#include "bluetooth/bluetoothprogram.h"
#include "race/runningrace.h"

#include <QtTest>

using namespace Wenlo::Vek3::UI;

class TestBluetoothProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersOfEachProgramType_data()
    {
        QTest::addColumn<int>("programType");
        QTest::addColumn<bool>("sendsEventsWithoutBib");
        QTest::newRow("single start") << int(RunningRace::SINGLE_START) << false;
        QTest::newRow("group start") << int(RunningRace::GROUP_START) << false;
        for (const int type : {int(RunningRace::SIMPLE_STOPWATCH), int(RunningRace::PARALLEL_SLALOM),
                               int(RunningRace::SHOW_JUMPING), int(RunningRace::SWIMMING),
                               int(RunningRace::DUAL_TIMER), int(RunningRace::PC_ONLINE),
                               int(RunningRace::TRAINING_LIGHT), int(RunningRace::VINTAGE_CARS_TRAINING),
                               RunningRace::NO_PROGRAM, -1})
            QTest::addRow("type %d", type) << type << true;
    }

    void answersOfEachProgramType()
    {
        QFETCH(int, programType);
        QFETCH(bool, sendsEventsWithoutBib);
        QCOMPARE(BluetoothProgram::of(programType).sendsEventsWithoutBib(), sendsEventsWithoutBib);
    }
};

template struct DravoTest::Registration<TestBluetoothProgram>;

#include "tst_bluetoothprogram.moc"
