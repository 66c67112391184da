#pragma once
// What the application layer asks of the open race, which lives in the layer
// above it: opening and closing it, handing it the synchronisation record,
// and the facts that the display names and rounding read. The Application
// and Utils hold the race by a counted reference and call it only here.
//
// One implementation is installed when the library loads (the race's own);
// without one no race is ever opened and every fact has the neutral answer
// written here.
//
// Thread rules: opening, init, closing and the synchronisation run on the GUI
// thread, as the Application's own steps do. The facts, the channel-map copy
// and the event change may be called from any thread, with the race held for
// the call: the race states its own rules for them.

#include "app/installedpart.h"
#include "app/utils.h"
#include "entities/entityptr.h"

#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class QObject;
class QQmlContext;

namespace Wenlo {
namespace Vek3 {
namespace Entities {
class Event;
class Race;
class Synchronizatione;
} // namespace Entities
namespace UI {

class RunningRace;

class RaceAccess : public InstalledPart<RaceAccess>
{
public:
    virtual ~RaceAccess() = default;


    // --- the open race's life

    // A new running race of race, owned by C++ (QML never deletes it); null
    // without a race layer.
    virtual QSharedPointer<RunningRace> create(QQmlContext *context, Entities::EntityPtr<Entities::Race> race,
                                               bool isNew)
    {
        Q_UNUSED(context) Q_UNUSED(race) Q_UNUSED(isNew) return {};
    }
    virtual void init(RunningRace &race, const QString &parametersFile, bool printHeader)
    {
        Q_UNUSED(race) Q_UNUSED(parametersFile) Q_UNUSED(printHeader)
    }
    // May throw a std::exception when a worker does not stop.
    virtual void closeThreads(RunningRace &race) { Q_UNUSED(race) }
    virtual void close(RunningRace &race) { Q_UNUSED(race) }
    virtual void addSynchronization(RunningRace &race,
                                    Entities::EntityPtr<Entities::Synchronizatione> synchronization)
    {
        Q_UNUSED(race) Q_UNUSED(synchronization)
    }
    virtual QVariant idRace(const RunningRace &race) const { Q_UNUSED(race) return {}; }
    // The race as QML sees it ("currentRace"); null for null.
    virtual QObject *qmlObject(RunningRace *race) const { Q_UNUSED(race) return nullptr; }

    // --- what the display names and rounding read

    virtual int pointPrecision(const RunningRace &race) const { Q_UNUSED(race) return 0; }
    virtual Utils::ChannelNaming channelNaming(const RunningRace &race) const
    {
        Q_UNUSED(race) return {};
    }
    // The Bluetooth input device's logical channels copied to its radio ones
    // in the race's channel map.
    virtual void copyPennetLogicalChannelToPennetRadio(RunningRace &race) { Q_UNUSED(race) }
    // The race's program tells its workers what they hear of the change.
    virtual void eventChanged(RunningRace &race, const QSharedPointer<Entities::Event> &event, bool fromEventList)
    {
        Q_UNUSED(race) Q_UNUSED(event) Q_UNUSED(fromEventList)
    }
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
