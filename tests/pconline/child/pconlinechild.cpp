// A PC-online race in start mode, in a process of its own, killed by
// TestPcOnlineCrash while an input waits in its buffer for the second time.
//
// "Check events" is on, bib 4 is selected, and another station has started
// bib 4 in run 1 already. One start input is journaled and put into the start
// buffer; the worker refuses it as a duplicate and gives it back to its
// buffer. Right after that give-back the worker's thread stops for good, so
// the input stays buffered until the kill; "rebuffered" is printed once any
// confirmation asked for meanwhile would be in the journal. Prints, each on
// a line of its own:
//   race <race file> <race id> <journal file>
//   input <input id>
//   rebuffered <ids of the inputs in the buffers>
// Any other line (a warning, a stack trace) is no answer.

#include "answeringbox.h"
#include "pconlinefixture.h"
#include "waitfor.h"

#include "app/application.h"
#include "entities/poenum.h"
#include "entities/vek3enum.h"
#include "intake/handleevents.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "orm/database.h"
#include "programs/pconline/pconlinethread.h"
#include "programs/pconline/prgpconline.h"
#include "race/runningrace.h"

#include <QGuiApplication>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace Wenlo::Vek3::UI;

namespace {

constexpr int WAIT_MS = 20000;
constexpr qint64 SECOND = 50000;
constexpr int BIB = 4;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    PcOnlineTest::Line line(QStringLiteral("PC_SA"));
    RaceTest::AnsweringBox box;
    line.open().app().messageBox().setMessageBox(&box);
    PrgPcOnline &program = line.program();
    RunningRace &race = *line.open().race();
    if (program.configuration() != POEnum::START_MODE || !line.page())
        return 2;
    program.setTimeToConfirm(0);
    program.setCheckEventExist(true);
    // Written as the settings page writes them: the restart reads them back.
    race.savePcOnlineParameters();
    race.setCurrentRun(1);
    program.onNextItemSelected(BIB, 1, 0);
    QObject *bibField = line.field("txtBibNumber");
    if (!bibField
        || !DravoTest::waitFor([&] { return bibField->property("text").toString() == QString::number(BIB); },
                               WAIT_MS))
        return 3;
    qint64 ticks = 32400 * SECOND;
    // Another station started the bib in this run meanwhile.
    if (!line.events().storeBasic(QVariant(), BIB, 1, Vek3Enum::QSTART, 0, ticks += SECOND, 1))
        return 4;
    if (!line.settled())
        return 5;
    say(QStringLiteral("race %1 %2 %3")
            .arg(Wenlo::Vek3::Orm::Database::instance().databaseName(), race.getIdRace().toString(),
                 QCoreApplication::instance()->property("DATABASE_NAME_RAW_EVENTS").toString()));

    // The first put comes from this thread; only the worker's give-back
    // announces the input from the worker's thread.
    QThread *workerThread = line.worker().thread();
    HandleEvents *intake = line.open().app().handleEventsThread();
    QObject::connect(
        &line.open().app(), &Application::eventReceived, &line.open().app(),
        [workerThread, intake] {
            if (QThread::currentThread() != workerThread)
                return;
            const QString waiting = QStringList(RawEventsListModel::waitingEventIds().values()).join(QLatin1Char(' '));
            // Told once a confirmation the worker asked for by now would be
            // written: the intake's batch timer started before this one.
            QMetaObject::invokeMethod(
                intake,
                [intake, waiting] {
                    QTimer::singleShot(2 * HandleEvents::CONFIRM_DELAY_MS, intake,
                                       [waiting] { say(QStringLiteral("rebuffered ") + waiting); });
                },
                Qt::QueuedConnection);
            QSemaphore never;
            never.acquire();
        },
        Qt::DirectConnection);
    const PcOnlineTest::EventPtr input = line.input(0, Vek3Enum::QSTART, ticks += SECOND);
    say(QStringLiteral("input ") + input->getidEvent().toString());
    return application.exec();
}
