#pragma once
// What a program object links when its page calls init: the page's signals
// that the page has, and the hardware's line-lock notices to the program's
// slots of the same names in every program.

#include "devices/systemhw.h"
#include "entities/entityptr.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <initializer_list>

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
} // namespace Entities
namespace UI {

class RunningRace;

struct PageLink
{
    const char *signal; // SIGNAL() text
    const char *slot;   // SLOT() text
};

// Each signal the page has, to the receiver's slot; a page may lack some.
void linkPageSignals(QObject *page, QObject *receiver, std::initializer_list<PageLink> links,
                     QList<QMetaObject::Connection> &kept);

// A line locked or unlocked, to onLineStatus<Line>LockedChanged.
template <class Program>
void linkLineLockChanges(SystemHw &hardware, Program *program, QList<QMetaObject::Connection> &kept)
{
    kept << QObject::connect(&hardware, &SystemHw::lineStatusStartLockedChanged, program,
                             &Program::onLineStatusStartLockedChanged)
         << QObject::connect(&hardware, &SystemHw::lineStatusLapLockedChanged, program,
                             &Program::onLineStatusLapLockedChanged)
         << QObject::connect(&hardware, &SystemHw::lineStatusStopLockedChanged, program,
                             &Program::onLineStatusStopLockedChanged)
         << QObject::connect(&hardware, &SystemHw::lineStatusAuxLockedChanged, program,
                             &Program::onLineStatusAuxLockedChanged);
}

// The operator's handling of a locked line, and of all of them, to
// onLineStatus<Line>LockedHandle and onAllLineStatusLockedHandle.
template <class Program>
void linkLineLockHandles(SystemHw &hardware, Program *program, QList<QMetaObject::Connection> &kept)
{
    kept << QObject::connect(&hardware, &SystemHw::lineStatusStartLockedHandle, program,
                             &Program::onLineStatusStartLockedHandle)
         << QObject::connect(&hardware, &SystemHw::lineStatusLapLockedHandle, program,
                             &Program::onLineStatusLapLockedHandle)
         << QObject::connect(&hardware, &SystemHw::lineStatusStopLockedHandle, program,
                             &Program::onLineStatusStopLockedHandle)
         << QObject::connect(&hardware, &SystemHw::lineStatusAuxLockedHandle, program,
                             &Program::onLineStatusAuxLockedHandle)
         << QObject::connect(&hardware, &SystemHw::allLineStatusLockedHandle, program,
                             &Program::onAllLineStatusLockedHandle);
}

// A line's locked events handed to the raw-event buffers: its title
// ("START LCK", ...), the race's line-status map of that line, whether it is
// locked and the event the program holds for it.
enum class LockedLine { Start, Lap, Stop, Aux };
void handOverLockedLine(const RunningRace &race, LockedLine line, bool isLocked,
                        const Entities::EntityPtr<Entities::Event> &event);

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
