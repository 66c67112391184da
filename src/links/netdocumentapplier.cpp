/*
 * Takes documents received over the link and hands each to the model of the open race that its
 * type names, on the thread this object lives in. post wraps a document in a queued call, apply
 * picks the model, and applied goes out with the document's ID once apply has returned true.
 * Stopping uses the same event queue: quit waits its turn behind the posted documents, and
 * quitHandler then emits finished.
 */
#include "links/netdocumentapplier.h"

#include "entities/wenloexception.h"
#include "models/athleteslistmodelex.h"
#include "models/displayboardslistmodelex.h"
#include "models/eventslistmodelex.h"
#include "models/groupbibslistmodelex.h"
#include "models/groupslistmodelex.h"
#include "models/rundefinitionslistmodelex.h"
#include "models/startinglistslistmodelex.h"
#include "race/runningrace.h"

#include <exception>
#include <utility>

namespace Wenlo {
namespace Vek3 {
namespace UI {

NetDocumentApplier::NetDocumentApplier(RunningRace *race, QObject *parent)
    : QObject(parent)
    , m_race(race)
{
    // Queued behind the documents posted before it, whichever thread stops.
    connect(this, &NetDocumentApplier::quit, this, &NetDocumentApplier::quitHandler, Qt::QueuedConnection);
}

void NetDocumentApplier::process()
{
}

void NetDocumentApplier::quitHandler()
{
    emit finished();
}

void NetDocumentApplier::post(const QString &type, const QString &section, const QString &id, const QJsonArray &data)
{
    QMetaObject::invokeMethod(
        this,
        [this, type, section, id, data = data]() mutable {
            // An exception must not escape into Qt's event loop, which does not support it. A
            // document that throws is logged and gets no applied signal, and the next queued one
            // still runs.
            try {
                // Handed on, so the document's tree can go once it is read.
                if (apply(type, section, std::exchange(data, QJsonArray())))
                    emit applied(type, id);
            } catch (const std::exception &e) {
                Exceptions::inlineExceptionHandler(e.what(), "Wenlo::Vek3::UI::NetDocumentApplier::post", __FILE__,
                                                   __LINE__);
            }
        },
        Qt::QueuedConnection);
}

bool NetDocumentApplier::apply(const QString &type, const QString &section, QJsonArray data)
{
    if (!m_race)
        return false;
    RunningRace &race = *m_race;
    if (type == QLatin1String("Events")) {
        if (race.eventsModel)
            race.eventsModel->convertJSonArray(data, false, true);
    } else if (type == QLatin1String("Athletes")) {
        // data is not used again after this branch, so the array can be moved into the call.
        if (race.athletesModel)
            race.athletesModel->convertJSonArray(std::move(data));
    } else if (type == QLatin1String("StartingLists")) {
        if (race.startingListModel)
            race.startingListModel->convertJSonArray(data);
        // Runs after the conversion, so the next list is refreshed when the new starting lists
        // have been handed over.
        if (race.nextStartingListModel)
            race.nextStartingListModel->refresh();
    } else if (type == QLatin1String("Groups")) {
        if (race.groupsModel)
            race.groupsModel->convertJSonArray(data);
    } else if (type == QLatin1String("GroupBibs")) {
        if (race.groupBibsModel)
            race.groupBibsModel->convertJSonArray(data, Entities::EntityPtr<Entities::Group>());
    } else if (type == QLatin1String("RunDefinitions")) {
        if (race.runDefinitionsModel)
            race.runDefinitionsModel->convertJSonArray(data);
    } else if (type == QLatin1String("Displayboards")) {
        if (race.displayboardModel)
            race.displayboardModel->convertJSonArray(data);
    } else if (type == QLatin1String("Commands")) {
        race.convertJSonArray(section, data);
    } else {
        return false;
    }
    // True means the type was known, also when the race has no model for it, so post still emits
    // applied.
    return true;
}

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
