// A single-start race whose race file cannot store events, in a process of
// its own: "singlestart_child refuse" (a trigger of the race file refuses
// every new event) or "singlestart_child full" (every database file of the
// data folder is on a full disk). Two start impulses are pressed on the
// timing unit's start line through the intake while the fault lasts.
// TestStoreFailures reads the files between the steps; the child answers
// each command of standard input with one line starting "child:":
//   (at start)  child: race <race file>\t<race id>\t<journal file>
//   (at start)  child: refused <events sent>\t<events printed>\t<info-bar texts, "|" between them>
//   free        child: freed          the fault is gone
//   stored      child: stored <info-bar texts>   once both starts are stored
//               and the operator was told (the texts so far, after a wait)
//   reopen      child: reopened       the race is open again, its page loaded
//   quit        the race closes and the child ends (exit code 0)
// Anything else on standard output (stack traces) is no answer.

#include "answeringbox.h"
#include "fulldiskvfs.h"
#include "startlinefixture.h"
#include "waitfor.h"

#include "app/application.h"
#include "entities/vek3enum.h"
#include "intake/eventgenerator.h"
#include "intake/handleevents.h"
#include "intake/raweventslistmodel.h"
#include "links/serial.h"
#include "links/serialannouncer.h"
#include "orm/database.h"
#include "printouts/printer.h"
#include "programs/singlestart/prgsinglestart.h"
#include "programs/singlestart/startthread.h"
#include "race/runningrace.h"
#include "race/steppedtickclock.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <string>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;
using SingleStartTest::LineOptions;
using SingleStartTest::StartLine;

namespace {

constexpr int WAIT_MS = 20000;
constexpr qint64 IMPULSE_GAP_TICKS = 10 * 50000;
const QString REFUSING_TRIGGER = QStringLiteral("refuseEvents");

void answer(const QString &line)
{
    std::printf("child: %s\n", qPrintable(line));
    std::fflush(stdout);
}

bool setFault(const QString &fault, bool on)
{
    if (fault == QLatin1String("full")) {
        FullDiskVfs::setFull(on);
        return true;
    }
    // A newer program's column the store does not fill fails the same way.
    return StartLine::execOnRaceFile(on ? QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON Events BEGIN "
                                              "SELECT RAISE(ABORT, 'NOT NULL constraint failed: Events.Newer'); END")
                                   .arg(REFUSING_TRIGGER)
                             : QStringLiteral("DROP TRIGGER %1").arg(REFUSING_TRIGGER));
}

// Waits until the start line took every impulse and waits for the next.
bool startLineIdle(StartLine &line)
{
    return DravoTest::waitFor(
        [&] {
            return RawEventsListModel::eventCount(RawEventsListModel::START_BUFFER) == 0 && line.idle()
                   && !line.open().app().handleEventsThread()->isInputUnderWay();
        },
        WAIT_MS);
}

bool loadPage(StartLine &line)
{
    QQuickItem *page = line.open().loadPage();
    return page && QMetaObject::invokeMethod(&line.program(), "init", Q_ARG(QObject *, page));
}

std::string command()
{
    std::string word;
    std::getline(std::cin, word);
    return word;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QString fault = QString::fromLocal8Bit(argc > 1 ? argv[1] : "");
    if (fault != QLatin1String("refuse") && fault != QLatin1String("full"))
        return 2;
    // Every database the application opens lies in the sandbox's home.
    FullDiskVfs::install(qgetenv("HOME").toStdString());
    SteppedTickClock clock(QDateTime::currentDateTime());

    LineOptions options;
    options.startEditTime = 1;
    options.prepare = [](RunningRace &race) { race.physic2logic.insert(Vek3Enum::QSTART_LINE, Vek3Enum::QSTART); };
    StartLine line(options);
    Application &app = line.open().app();
    RaceTest::AnsweringBox box;
    app.messageBox().setMessageBox(&box);
    if (!line.idle())
        return 3;
    answer(QStringLiteral("race %1\t%2\t%3")
               .arg(Orm::Database::instance().databaseName(), line.open().race().getIdRace().toString(),
                    QCoreApplication::instance()->property("DATABASE_NAME_RAW_EVENTS").toString()));

    QSignalSpy sent(&app.serial()->announcer, &SerialAnnouncer::eventSent);
    QSignalSpy printed(app.printer(), &Printer::eventPrinted);
    if (!setFault(fault, true))
        return 4;
    for (int impulse = 0; impulse < 2; ++impulse) {
        QSignalSpy taken(&app, &Application::eventReceived);
        clock.advance(IMPULSE_GAP_TICKS);
        app.eventGenerator()->generateEvent(EventGenerator::EVT_GEN_TYPE_START_LINE, true);
        if (!DravoTest::waitFor([&] { return !taken.isEmpty(); }, WAIT_MS) || !startLineIdle(line))
            return 5;
    }
    answer(QStringLiteral("refused %1\t%2\t%3")
               .arg(sent.count())
               .arg(printed.count())
               .arg(line.messages().join(QLatin1Char('|'))));

    for (std::string word = command(); !word.empty(); word = command()) {
        if (word == "free") {
            if (!setFault(fault, false))
                return 6;
            answer(QStringLiteral("freed"));
        } else if (word == "stored") {
            // Without a reopening: the race file takes writes again.
            DravoTest::waitFor(
                [&] {
                    return line.storedStarts() >= 2
                           && !line.messages().filter(QStringLiteral("race file refused are stored")).isEmpty();
                },
                WAIT_MS);
            answer(QStringLiteral("stored %1").arg(line.messages().join(QLatin1Char('|'))));
        } else if (word == "reopen") {
            line.open().reopen();
            // The journal gives both impulses back to the start line.
            if (!loadPage(line) || !DravoTest::waitFor([&] { return line.storedStarts() >= 2; }, WAIT_MS)
                || !startLineIdle(line))
                return 7;
            answer(QStringLiteral("reopened"));
        } else if (word == "quit") {
            break;
        }
    }
    return 0;
}
