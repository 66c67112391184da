#include "intake/raweventsjournal.h"

#include "app/application.h"
#include "biz/quietfailures.h"
#include "biz/raweventsbiz.h"
#include "entities/wenloexception.h"
#include "intake/eventgenerator.h"
#include "intake/handleevents.h"
#include "intake/takeninputs.h"
#include "intake/waitingjournalrows.h"

#include <QMetaObject>

#include <exception>
#include <functional>

namespace Wenlo {
namespace Vek3 {
namespace UI {
namespace RawEventsJournal {

namespace {

using EventPtr = Entities::EntityPtr<Entities::Event>;

// Runs onIntake on the intake worker's thread when there is one, otherwise
// withStore with a store of this thread; false when that store refused.
bool request(const char *function, const std::function<void(HandleEvents &)> &onIntake,
             const std::function<void(Biz::RawEventsBiz &)> &withStore)
{
    const QSharedPointer<Application> application = applicationPointer;
    if (HandleEvents *intake = application ? application->handleEventsThread() : nullptr) {
        QMetaObject::invokeMethod(intake, [intake, onIntake] { onIntake(*intake); }, Qt::QueuedConnection);
        return true;
    }
    try {
        Biz::RawEventsBiz store;
        withStore(store);
        return true;
    } catch (const std::exception &e) {
        Exceptions::inlineExceptionHandler(e.what(), function, __FILE__, __LINE__);
        return false;
    }
}

} // namespace

void add(const EventPtr &row, bool keepOpen)
{
    if (!row)
        return;
    // The calling thread's journal store, kept open.
    const QSharedPointer<Application> application = applicationPointer;
    EventGenerator *generator = application && keepOpen ? application->eventGenerator() : nullptr;
    if (application && (generator ? generator->takenInputsHere().write(row) : TakenInputs().write(row)))
        return;
    const bool journaled = request(
        "Wenlo::Vek3::UI::RawEventsJournal::add", [row](HandleEvents &intake) { intake.journalEvent(row); },
        [row](Biz::RawEventsBiz &store) { store.add(row); });
    // Refused with no intake to keep it: it waits for the next one.
    if (!journaled)
        WaitingJournalRows::keep(row);
}

void confirm(const QVariantList &ids)
{
    if (ids.isEmpty())
        return;
    request(
        "Wenlo::Vek3::UI::RawEventsJournal::confirm",
        [ids](HandleEvents &intake) { intake.confirmEventsById(ids); },
        [ids](Biz::RawEventsBiz &store) { store.confirmAll(ids); });
}

boost::optional<qint64> ticksOf(const QVariant &idEvent)
{
    try {
        const Biz::QuietFailures quiet;
        Biz::RawEventsBiz store;
        const EventPtr row = store.getSingle(idEvent, false);
        return row ? row->getTicks() : boost::none;
    } catch (const std::exception &) {
        return boost::none;
    }
}

} // namespace RawEventsJournal
} // namespace UI
} // namespace Vek3
} // namespace Wenlo
