#pragma once
// The open race, as far as opening and closing it goes.
//
// The Application creates one per opened race, publishes it as
// "currentRace", calls init, hands it the current synchronisation record,
// and at the close calls closeThreads, then closeRace (which clears the
// Application's isRaceClosing), and drops it. It holds the race entity and
// stores the synchronisation records in the race database; it runs no
// program, workers or list models.
//
// Thread rules: GUI thread only.

#include "entities/entityptr.h"
#include "entities/race.h"
#include "entities/synchronizatione.h"
#include "entities/vek3enum.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

class QQmlContext;

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant idRace READ idRace NOTIFY idRaceChanged)

public:
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    template <class E>
    using EntityList = Entities::EntityList<E>;

    RunningRace(QQmlContext *qmlContext, EntityPtr<Entities::Race> race, bool isNew, QObject *parent = nullptr);
    ~RunningRace() override;

    void init(const QString &settingsFileName, bool printHeader);
    // Stops the race's workers; a second call does nothing.
    void closeThreads();
    // Ends the race and clears the Application's isRaceClosing, also when a
    // step fails.
    void closeRace();

    // Stores a copy of the record as a new row of the race's synchronisation
    // table, then emits newSynchronization; a store failure reaches the caller.
    void addSynchronization(EntityPtr<Entities::Synchronizatione> synchronization);
    EntityList<Entities::Synchronizatione> getSynchronizations();

    EntityPtr<Entities::Race> race() const { return m_race; }
    QVariant idRace() const;
    Vek3Enum::RaceStatus isNewRace() const { return m_isNewRace; }
    bool isInitialized() const { return m_isInitialized; }
    bool threadsClosed() const { return m_threadsClosed; }

signals:
    void idRaceChanged();
    void newSynchronization();

private:
    QPointer<QQmlContext> m_qmlContext;
    EntityPtr<Entities::Race> m_race;
    Vek3Enum::RaceStatus m_isNewRace;
    bool m_isInitialized = false;
    bool m_threadsClosed = false;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
