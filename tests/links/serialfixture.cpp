/*
 * Sets up a Serial hub on a race that no Application opened, and collects the bytes it emits. The
 * constructor owns the race and its helper objects, puts plain pointers to them into the race, and
 * binds the hub last, when the race is complete. setProgram changes the race's program and binds
 * the hub again; takeWrites hands over what the spy on the hub's signal has gathered since. The
 * destructor undoes the bindings before the members go.
 */
#include "serialfixture.h"

#include "app/application.h"
#include "boards/runningdisplayboard.h"
#include "links/modem.h"
#include "models/rankingslistmodelex.h"
#include "programs/pconline/prgpconline.h"
#include "programs/simplestopwatch/prgsimplestopwatch.h"
#include "programs/simplestopwatch/simplestopwatchthread.h"
#include "programs/swimming/prgswimming.h"
#include "programs/swimming/swimmingthread.h"
#include "race/datetime.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>

using namespace Wenlo::Vek3::UI;

namespace LinksTest {

qint64 sampleTicks()
{
    DateFields date;
    date.day = 5;
    date.month = 3;
    date.year = 2024;
    return DateTime::dateToTicks(date) + 13 * qint64(DateTime::QH1) + 45 * qint64(DateTime::QMIN1)
        + 7 * qint64(DateTime::QSEC1) + 1234 * qint64(DateTime::QDMIL1);
}

void useAnyFreeTcpPort()
{
    // Port 0 leaves the choice of a free port to the system. The setting is stored under the
    // application's current organisation and name, so both must be set before this call.
    QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .setValue(QLatin1String(Serial::KEY_TCP_PORT), 0);
}
SerialFixture::SerialFixture()
    : race(std::make_unique<RunningRace>(nullptr, Wenlo::Vek3::Entities::EntityPtr<Wenlo::Vek3::Entities::Race>(),
                                         false))
    , stopwatch(std::make_unique<PrgSimpleStopwatch>())
    , stopwatchWorker(std::make_unique<SimpleStopwatchThread>())
    , swimming(std::make_unique<PrgSwimming>())
    , swimmingWorker(std::make_unique<SwimmingThread>())
    , pcOnline(std::make_unique<PrgPcOnline>())
    , modem(std::make_unique<Modem>())
    , rankings(std::make_unique<RankingsListModelEx>())
    , displayboard(std::make_unique<RunningDisplayboard>())
    , m_writes(&serial, &Serial::sendSocketData)
{
    stopwatch->worker = stopwatchWorker.get();
    swimming->worker = swimmingWorker.get();
    race->prgSimpleStopwatch = stopwatch.get();
    race->prgSwimming = swimming.get();
    race->prgPcOnline = pcOnline.get();
    race->modem = modem.get();
    race->rankingModel = rankings.get();
    race->displayboard = displayboard.get();
    serial.buildChannelCodes();
    serial.setSerialTickType(SerialEnum::SER_PCA, SerialEnum::SER_TICK_DISABLED);
    serial.setRunningRace(race.get());
}

SerialFixture::~SerialFixture()
{
    // Members are destroyed in reverse order, so the race goes before the hub and its helper
    // objects before the race. Unbinding the hub and clearing the race's pointers first keeps
    // either from holding a pointer to a destroyed object.
    serial.setRunningRace(nullptr);
    race->lendProgram(nullptr);
    stopwatch->worker = nullptr;
    swimming->worker = nullptr;
    race->prgSimpleStopwatch = nullptr;
    race->prgSwimming = nullptr;
    race->prgPcOnline = nullptr;
    race->modem = nullptr;
    race->rankingModel = nullptr;
    race->displayboard = nullptr;
}

void SerialFixture::setProgram(int programType)
{
    race->setProgramType(programType);
    switch (programType) {
    case RunningRace::SIMPLE_STOPWATCH:
        race->lendProgram(stopwatch.get());
        break;
    case RunningRace::SWIMMING:
        race->lendProgram(swimming.get());
        break;
    case RunningRace::PC_ONLINE:
        race->lendProgram(pcOnline.get());
        break;
    // A type without a program here lends null, so the program of an earlier call does not stay
    // lent.
    default:
        race->lendProgram(nullptr);
        break;
    }
    serial.setRunningRace(race.get());
}

QByteArrayList SerialFixture::takeWrites()
{
    QByteArrayList writes;
    // Each spy entry is the signal's argument list; its first argument is the bytes written.
    for (const QList<QVariant> &write : qAsConst(m_writes))
        writes << write.at(0).toByteArray();
    m_writes.clear();
    return writes;
}

} // namespace LinksTest
