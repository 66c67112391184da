#pragma once
// A pair on an opened race with a worker that runs no loop, for the tests
// that call the worker's operations directly.

#include "eventrecorder.h"
#include "openrace.h"
#include "raceevents.h"

#include "app/application.h"
#include "app/timersoftware.h"
#include "app/utils.h"
#include "entities/vek3enum.h"
#include "intake/raweventslistmodel.h"
#include "models/eventslistmodelex.h"
#include "programs/parallelslalom/parallelslalomthread.h"
#include "programs/parallelslalom/prgparallelslalom.h"
#include "race/runningrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>

namespace SlalomTest {

using namespace Wenlo::Vek3;
using namespace Wenlo::Vek3::UI;

constexpr qint64 DESK_T0 = 3600 * 50000;

inline void drainProgramQueue()
{
    while (Utils::takeMessage(ParallelSlalomThread::QUEUE, 0)) {
    }
}

// A pair on an opened race with a worker that runs no loop: bib 1 on track
// 1, bib 2 on track 2, run 1, split start, no lane swap.
struct Desk
{
    Desk()
        : open(QStringLiteral("PS_SN"))
        , race(*open.race())
        , program(*race.prgParallelSlalom)
        , worker(&program, nullptr)
        , recorder(open.app(), race.displayboard)
    {
        race.restoreCurrentRun(1);
        race.setLapToBeStop(0);
        program.worker = &worker;
        program.setDefaultTrackColors();
        program.leftTrackSide = uint(ParallelSlalomThread::TRACK_R);
        program.startMode = PSEnum::START_SDOPPIATO;
        worker.bibNumber1 = 1;
        worker.bibNumber2 = 2;
        worker.run1 = 1;
        worker.run2 = 1;
        clear();
    }
    ~Desk()
    {
        program.worker = nullptr;
        clear();
    }
    void clear()
    {
        RawEventsListModel::clearAllEvents();
        drainProgramQueue();
        for (const int index : {5, 6, 10, 11})
            open.app().softwareTimer(index).stop();
    }
    Entities::EntityPtr<Entities::Event> wait(int buffer, qint64 ticks, qint64 channel)
    {
        Entities::EntityPtr<Entities::Event> event = RaceTest::makeEvent(race, 0, 0, channel, ticks);
        RawEventsListModel::putEventSafe(buffer, event);
        return event;
    }
    // "ticks/channel" of each event waiting in the buffer, ticks from T0.
    // Another thread's input reaches the buffer's rows through a call queued
    // for this thread: what was queued before the look is taken in first.
    QStringList waiting(int buffer)
    {
        QStringList out;
        RawEventsListModel *model = open.app().getRawEventsModel(buffer);
        if (model)
            QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
        for (int row = 0; model && row < model->count(); ++row) {
            const Entities::EntityPtr<Entities::Event> event = model->eventAt(row);
            out << QStringLiteral("%1/%2").arg(*event->getTicks() - DESK_T0).arg(event->getLogicalChannel());
        }
        return out;
    }
    // "bib:channel:flags" of each event stored from row from on (skips as
    // bib "K"), flags in hex without the journal's bits.
    QStringList stored(int from = 0)
    {
        QStringList out;
        Entities::EntityPtr<Entities::Event> event;
        for (int row = from; race.eventsModel->getEventAtIndex(row, event); ++row) {
            const qint64 flags = event->getFlag() & 0x6000FFFF;
            out << QStringLiteral("%1:%2:%3")
                       .arg(flags & 0x8000 ? QStringLiteral("K") : QString::number(event->getBibNumber()))
                       .arg(event->getLogicalChannel())
                       .arg(QString::number(flags, 16));
        }
        return out;
    }
    int eventCount()
    {
        int count = 0;
        Entities::EntityPtr<Entities::Event> event;
        while (race.eventsModel->getEventAtIndex(count, event))
            ++count;
        return count;
    }

    RaceTest::OpenRace open;
    RunningRace &race;
    PrgParallelSlalom &program;
    ParallelSlalomThread worker;
    EventRecorder recorder;
};

} // namespace SlalomTest
