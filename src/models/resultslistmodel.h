#pragma once
// The results model in least form: the result rows of the open race.
// The result rows of a stored event are only announced (resultsAdded). In a
// swimming race it owns its refresh worker ("SwimmingDataThread" on the
// global pool); a pass builds no rows yet, it only counts itself.
//
// Thread rules: addResults may be called from any thread and emits there;
// refresh and closeThread from any thread (closeThread waits, processing the
// caller's events).

#include "entities/entityptr.h"
#include "entities/event.h"
#include "models/requestloop.h"

#include <QObject>

#include <atomic>
#include <memory>

namespace Wenlo {
namespace Vek3 {
namespace UI {

class RunningRace;

class ResultsListModel : public QObject
{
    Q_OBJECT
public:
    // Spelled as QMetaType knows them ("EntityPtr<Event>").
    template <class E>
    using EntityPtr = Entities::EntityPtr<E>;
    using Event = Entities::Event;

    explicit ResultsListModel(RunningRace *race = nullptr, QObject *parent = nullptr);
    ~ResultsListModel() override;

    void addResults(const EntityPtr<Event> &stored) { emit resultsAdded(stored); }
    // Asks the refresh worker for a pass; nothing outside a swimming race.
    Q_INVOKABLE void refresh();
    // Stops the refresh worker and waits for it.
    void closeThread();

    std::atomic<int> passCount{0};

signals:
    void resultsAdded(EntityPtr<Event> stored);

private:
    std::unique_ptr<RequestLoop> m_worker;
};

} // namespace UI
} // namespace Vek3
} // namespace Wenlo
