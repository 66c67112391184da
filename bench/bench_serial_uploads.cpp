// The partners' ASCII uploads over loopback through the receive worker on
// its thread, each beside adding the same rows through the models in the
// same run:
// - a competitor list of N athletes ("$STARTL" ... "$STOPL"), beside
//   AthletesListModelEx::add of N athletes;
// - a starting list of N entries ("$STARTP" ... "$STOPP"), beside
//   StartingListsListModelEx::addElement of N entries.
//
// Run: build/bench/bench_serial_uploads [entries, default 1000]

#include "benchhome.h"
#include "serialpartner.h"
#include "openrace.h"

#include "app/application.h"
#include "entities/athlete.h"
#include "entities/startinglist.h"
#include "links/serial.h"
#include "models/athleteslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

namespace {

// Seconds until done() holds, processing events meanwhile; -1 on a time-out.
double waitUntil(const std::function<bool()> &done, qint64 limitMs = 600000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // The limit is tested only after done() has failed, so a condition that already holds
        // succeeds however late it is seen. The default limit is ten minutes.
        if (timer.elapsed() > limitMs)
            return -1;
        // Returns at once when no event is waiting, so the loop polls without sleeping and adds
        // little delay to the measured finish.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// The test for zero or less catches the -1 that waitUntil returns on a time-out, before the
// division. 1,000 entries in 0.25 s print as 4000 entries/s.
void report(const char *what, int count, double seconds)
{
    if (seconds <= 0)
        std::printf("%-40s did not finish\n", what);
    else
        std::printf("%-40s %10.0f entries/s  (%d in %.3f s)\n", what, count / seconds, count, seconds);
}

} // namespace

// Each upload is timed before its baseline. A time-out shows only in the printed line: the run
// goes on and the exit code is still 0.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchHome(home);
    QGuiApplication app(argc, argv);
    // At least 10 entries are used; text that is not a number converts to 0 and so also ends at
    // 10.
    const int count = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;

    RaceTest::OpenRace openRace(QStringLiteral("SI_AS"));
    RunningRace &race = *openRace.race();
    Serial &serial = *openRace.app().serial();
    serial.start();
    // The race is set before startWorkers, so it is already in place when the workers begin.
    serial.setRunningRace(&race);
    openRace.app().startWorkers();
    QTcpSocket partner;
    partner.connectToHost(QHostAddress::LocalHost, serial.serverPort());
    if (!partner.waitForConnected(5000)) {
        std::printf("no loopback connection\n");
        return 1;
    }
    while (!serial.isBtAppConnected())
        QCoreApplication::processEvents(QEventLoop::AllEvents);

    AthletesListModelEx &athletes = *race.athletesModel;
    StartingListsListModelEx &lists = *race.startingListModel;

    // --- competitor list
    partner.write(SerialPartner::competitorList(count));
    // Sends what the socket takes without blocking; the event processing in waitUntil moves the
    // rest of a long list.
    partner.flush();
    // Waits for exact equality, so it relies on the model holding no athletes before the upload.
    // The clock starts inside waitUntil, after the list has been built and written.
    const double uploadAthletes = waitUntil([&] { return athletes.rowCount() == count; });

    // Empties the model so that the baseline also adds its rows to an empty list.
    athletes.clear();
    QElapsedTimer timer;
    timer.start();
    for (int bib = 1; bib <= count; ++bib) {
        auto athlete = Entities::EntityPtr<Entities::Athlete>::create();
        athlete->setidRace(race.race());
        athlete->setidAthlete(QUuid::createUuid().toString(QUuid::WithoutBraces));
        athlete->setBibNumber(qlonglong(bib));
        athlete->setName(QStringLiteral("RUNNER"));
        athletes.addSafe(athlete);
    }
    const double directAthletes = double(timer.nsecsElapsed()) / 1e9;

    // --- starting list, run 2
    QByteArray entries("$STARTP\r\nMS\r\n2\r\n");
    // One bib per line in rising order; for three entries the block ends in "1", "2", "3" and
    // "$STOPP", each followed by CR LF.
    for (int bib = 1; bib <= count; ++bib)
        entries += QByteArray::number(bib) + "\r\n";
    entries += "$STOPP\r\n";
    partner.write(entries);
    partner.flush();
    // Bib count is the last one sent, so finding it in run 2 is taken as the end of the upload.
    const double uploadList =
        waitUntil([&] { return lists.getElement(count, 2) != nullptr; });

    timer.restart();
    for (int bib = 1; bib <= count; ++bib) {
        auto entry = Entities::EntityPtr<Entities::StartingList>::create();
        entry->setidRace(race.race());
        entry->setBibNumber(qlonglong(bib));
        // Run 3 keeps the baseline's entries apart from the uploaded ones of run 2, which are
        // still in the model.
        entry->setRun(qlonglong(3));
        entry->setRowIndex(qlonglong(bib));
        lists.addElement(entry);
    }
    const double directList = double(timer.nsecsElapsed()) / 1e9;

    std::printf("uploads of %d entries over loopback, beside the models in this run\n", count);
    report("competitor list over loopback", count, uploadAthletes);
    report("athletes model add (baseline)", count, directAthletes);
    report("starting list over loopback", count, uploadList);
    report("starting-list model addElement (baseline)", count, directList);
    return 0;
}
